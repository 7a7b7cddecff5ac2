/*
 * Fetches one act's text as a PDF into a folder. Start asks for the act's record and picks a text
 * from it, going on to the record of the newest consolidated text where needed; Chosen requests
 * the file, and Fetched checks and stores it. FResult is filled in along the way and handed out by
 * the Finished signal, on success from Fetched and otherwise from Fail. FGeneration tells the
 * answers of the current download from those of an earlier one, since the client may still call
 * back after a cancel.
 */
#include "EliDownload.h"

#include "Cp1250.h"
#include "DataFolder.h"
#include "Importer.h"
#include "JournalAddress.h"

#include <QEventLoop>
#include <QPointer>

#include <algorithm>
#include <fstream>

namespace lexoria {

namespace {

QString ActPath(const TEliPlace& act) { return QStringLiteral("/acts/DU/%1/%2").arg(act.Year).arg(act.Position); }

// A file name the database gives is used in a path of ours: only plain names.
bool PlainFileName(const std::string& name)
{
    // No slash can pass, and no leading dot, so the name cannot lead out of the downloads folder:
    // "../a.pdf" and "a/b.pdf" are refused, "a-1.pdf" is taken.
    return !name.empty() && name.size() < 100 && name[0] != '.' &&
           name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-") == std::string::npos;
}

const std::string Unexpected = "Baza aktów prawnych odpowiedziała niezgodnie z oczekiwaniem: ";

} // namespace

// An empty letter means no preference; anything else unknown, a small "u" included, gives nullopt,
// so the caller can tell a wrong letter from none.
std::optional<EliLayout> ReadEliLayout(const std::string& letter)
{
    if (letter.empty()) return EliLayout::Automatic;
    if (letter == "U") return EliLayout::U;
    if (letter == "T") return EliLayout::T;
    if (letter == "O") return EliLayout::O;
    return std::nullopt;
}

// Compares the addresses instead of relying on the record's order. Entries that do not read as a
// journal address are passed over; if none reads, the result is empty.
std::optional<TEliPlace> NewestConsolidated(const TEliRecord& base)
{
    std::optional<TEliPlace> newest;
    for (const std::string& id : base.Consolidated)
        if (const auto place = ReadJournalEli(id); place && (!newest || *place > *newest)) newest = place;
    return newest;
}

std::optional<TEliText> TextOfType(const TEliRecord& record, const std::string& type)
{
    for (const TEliText& t : record.Texts)
        if (t.Type == type) return t;
    return std::nullopt;
}

std::filesystem::path DownloadsFolder()
{
    const std::filesystem::path cache = XdgUserFolder("XDG_CACHE_HOME", ".cache");
    // An empty cache folder stays empty: appending to it would make a path relative to the working
    // directory.
    return cache.empty() ? cache : cache / "lexoria" / "downloads";
}

// Empty when the file is the right act. One match is enough: the act the file names against the
// act asked for, or the text's own address against the entry it was fetched from. A code's title
// is turned into its address by the table, other names are parsed; a name that gives no address
// matches nothing.
std::string WrongAct(const TImportedAct& act, const TEliDownloaded& download, const std::string& asked)
{
    const auto same = [](const std::string& utf8, const TEliPlace& place) {
        std::optional<TJournalAddress> a;
        const int code = CodeOfActTitle(utf8);
        if (code >= 0) a = CodeAddresses[std::size_t(code)];
        else a = ParseJournalAddress(Cp1250::FromUtf8(utf8));
        return a && a->Year == place.Year && a->Position == place.Position;
    };
    if (same(act.Document, download.Base) || same(act.TextAddress, download.From)) return {};
    return "Pobrany plik " + download.FileName + " nie jest tekstem aktu " + asked + ", lecz " +
           (act.TextAddress.empty() ? act.Document : act.TextAddress) + " (\"" + act.Title + "\"); nic nie zaimportowano";
}

TEliDownload::TEliDownload(TEliClient& client, QObject* parent) : QObject(parent), FClient(client) {}

// Does nothing while a download runs. Automatic tries U, then the newest consolidated T, then the
// announced O; a layout asked for by letter has no substitute and fails when it is missing.
void TEliDownload::Start(TEliPlace base, EliLayout layout, std::filesystem::path downloads, std::string asked)
{
    if (FRunning) return;
    FRunning = true;
    ++FGeneration;
    FResult = {};
    FResult.Base = base;
    FResult.From = base;
    FLayout = layout;
    FDownloads = std::move(downloads);
    FAsked = std::move(asked);
    FRequests = 0;
    FBytes = 0;
    AskRecord(base, [this, base](const TEliRecord& record) {
        std::optional<TEliText> text;
        const bool any = FLayout == EliLayout::Automatic;
        if (any || FLayout == EliLayout::U) text = TextOfType(record, "U");
        if (text) return Chosen({base, *text});
        const std::optional<TEliPlace> newest = NewestConsolidated(record);
        const std::optional<TEliText> announced = any || FLayout == EliLayout::O ? TextOfType(record, "O") : std::nullopt;
        // The last resort for both paths, with or without a consolidated entry. It captures by
        // value because it may run long after Start has returned.
        const auto without = [this, base, announced] {
            if (announced) return Chosen({base, *announced});
            const std::string what = FLayout == EliLayout::U   ? "tekstu ujednoliconego (U)"
                                     : FLayout == EliLayout::T ? "tekstu jednolitego (T)"
                                     : FLayout == EliLayout::O ? "tekstu ogłoszonego (O)"
                                                               : "tekstu do pobrania";
            Fail("Akt " + FAsked + " nie ma w bazie aktów prawnych " + what);
        };
        if (newest && (any || FLayout == EliLayout::T)) {
            const TEliPlace from = *newest;
            AskRecord(from, [this, from, without](const TEliRecord& consolidated) {
                if (const std::optional<TEliText> t = TextOfType(consolidated, "T")) {
                    // The date comes from the consolidated text's own record, not from the base
                    // act's.
                    FResult.LegalStatusDate = consolidated.LegalStatusDate;
                    return Chosen({from, *t});
                }
                without();
            });
            return;
        }
        without();
    });
}

void TEliDownload::AskRecord(const TEliPlace& act, std::function<void(const TEliRecord&)> then)
{
    const int generation = FGeneration;
    QPointer<TEliDownload> self(this);
    FClient.Get(
        ActPath(act), {},
        [self, generation, then](const TEliReply& reply) {
            // The answer may come after this object is gone, after a cancel or during a later
            // download; each of these is dropped here before any member is touched.
            if (!self || self->FGeneration != generation || !self->FRunning) return;
            self->Answered(reply.Body.size());
            if (!reply.Ok()) return self->Fail(reply.Message, reply.Failure == EliFailure::Cancelled);
            std::string why;
            const std::optional<TEliRecord> record = ReadRecord(reply.Body, why);
            if (!record) return self->Fail(Unexpected + why);
            then(*record);
        });
}

void TEliDownload::Chosen(const TEliChoice& choice)
{
    FResult.From = choice.From;
    FResult.Type = choice.Text.Type;
    FResult.FileName = choice.Text.FileName;
    if (!PlainFileName(choice.Text.FileName)) return Fail(Unexpected + "nazwa pliku \"" + choice.Text.FileName + "\"");
    const int generation = FGeneration;
    // received is the running total of this body, not an increment, so it is added to a fixed
    // start: with 4000 bytes before, reports of 1000 and 3000 give 5000 and 7000.
    const qint64 before = FBytes;
    QPointer<TEliDownload> self(this);
    FClient.Get(
        ActPath(choice.From) + QStringLiteral("/text/%1/%2").arg(QString::fromStdString(choice.Text.Type),
                                                                 QString::fromStdString(choice.Text.FileName)),
        {},
        [self, generation](const TEliReply& reply) {
            if (!self || self->FGeneration != generation || !self->FRunning) return;
            self->Fetched(reply);
        },
        [self, generation, before](qint64 received) {
            if (!self || self->FGeneration != generation || !self->FRunning) return;
            self->FBytes = before + received;
            emit self->Progress(self->FRequests, self->FBytes);
        });
}

void TEliDownload::Fetched(const TEliReply& file)
{
    // Counts the request alone; the bytes were already counted by the progress callback, and
    // Answered would add them twice.
    ++FRequests;
    emit Progress(FRequests, FBytes);
    if (!file.Ok()) return Fail(file.Message, file.Failure == EliFailure::Cancelled);
    // A PDF starts so and ends with its end-of-file mark near its last bytes; a page of an
    // error or a file cut short does not.
    const QByteArray& pdf = file.Body;
    if (!pdf.startsWith("%PDF-") || !pdf.right(1024).contains("%%EOF"))
        return Fail("Pobrany plik " + FResult.FileName + " nie jest pełnym plikiem PDF (" + std::to_string(pdf.size()) +
                    " bajtów, typ \"" + file.ContentType.toStdString() + "\")");
    // Written beside its place and moved there whole: no half a file under the real name.
    const std::filesystem::path target = FDownloads / FResult.FileName;
    const std::filesystem::path part = FDownloads / (FResult.FileName + ".part");
    std::error_code ec;
    std::filesystem::create_directories(FDownloads, ec);
    bool written = false;
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(pdf.constData(), pdf.size());
        // Closed before the test, since buffered bytes may reach the disk only now and a full disk
        // shows only then. A folder that could not be created shows here as well, as a stream that
        // never opened.
        out.close();
        written = bool(out);
    }
    // Replaces a file of the same name from an earlier download.
    if (written) std::filesystem::rename(part, target, ec);
    if (!written || ec) {
        std::filesystem::remove(part, ec);
        return Fail("nie można zapisać pobranego pliku \"" + part.string() + "\"");
    }
    FResult.Ok = true;
    FResult.File = target;
    FRunning = false;
    emit Finished(FResult);
}

void TEliDownload::Answered(qint64 bytes)
{
    ++FRequests;
    FBytes += bytes;
    emit Progress(FRequests, FBytes);
}

void TEliDownload::Fail(std::string message, bool cancelled)
{
    // Keeps Finished to one signal per download, however many paths report a failure.
    if (!FRunning) return;
    FRunning = false;
    FResult.Ok = false;
    FResult.Cancelled = cancelled;
    FResult.Message = std::move(message);
    emit Finished(FResult);
}

void TEliDownload::Cancel()
{
    if (!FRunning) return;
    ++FGeneration; // what the client still tells of this download is not heard
    // Ends all requests of this client, also those made by its other users.
    FClient.CancelAll();
    Fail("przerwano", true);
}

TEliDownloaded TEliDownload::StartAndWait(TEliPlace base, EliLayout layout, std::filesystem::path downloads, std::string asked)
{
    TEliDownloaded result;
    bool over = false;
    QEventLoop loop;
    const QMetaObject::Connection c = connect(this, &TEliDownload::Finished, &loop, [&](const TEliDownloaded& r) {
        result = r;
        over = true;
        loop.quit();
    });
    Start(base, layout, std::move(downloads), std::move(asked));
    // Connected before Start and checked here, so an end that came early is neither missed nor
    // waited for.
    if (!over) loop.exec();
    disconnect(c);
    return result;
}

} // namespace lexoria
