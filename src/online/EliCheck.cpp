/*
 * Compares the texts a library holds with what the acts database says of them, and downloads what
 * is newer. HeldTexts lists the texts, TEliCheck asks about them one act at a time in a chain of
 * asynchronous requests, UpdatePlan turns its result into a list of downloads, and TEliUpdate runs
 * that list one file after another. Both classes take one run at a time, ignore a Start while
 * running and report the end of a run through Finished. A failure ends the run, except that some
 * records may be missing without stopping the check.
 */
#include "EliCheck.h"

#include "Cp1250.h"
#include "EliDownload.h"
#include "Importer.h"
#include "JournalAddress.h"
#include "Versions.h"
#include "WordList.h"

#include <QEventLoop>
#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <cstdio>
#include <set>

namespace lexoria {

namespace {

std::string EliOf(const TEliPlace& p) { return "DU/" + std::to_string(p.Year) + "/" + std::to_string(p.Position); }

// When a downloaded file was written, in the database's form ("2026-10-16T12:33:32", UTC);
// empty when there is none.
std::string FetchedAt(const std::filesystem::path& file)
{
    // The form has a fixed width, so it compares as text in order of time. A missing file gives an
    // empty string, which sorts before any date and so leads to a download.
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(file, ec);
    if (ec) return {};
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    return text;
}

// "2026-05-19" gives 2026; a text shorter than four characters gives 0, earlier than any real
// year.
int YearOf(const std::string& date) { return date.size() >= 4 ? std::atoi(date.substr(0, 4).c_str()) : 0; }

const std::string Unexpected = "Baza aktów prawnych odpowiedziała niezgodnie z oczekiwaniem: ";

} // namespace

std::vector<THeldText> HeldTexts(const std::filesystem::path& library)
{
    std::vector<THeldText> held;
    for (const TImportedText& t : ImportedTexts(library / "sources")) {
        THeldText h;
        h.Document = t.Document;
        h.Date = t.Date;
        h.File = t.File;
        std::optional<TJournalAddress> address;
        // A code is held under its title, which has its address in a table; any other document's
        // name is itself read as a Journal address, in CP1250 as the parser takes it. A text with
        // neither is left out, as there is no record to ask for.
        if (const int code = CodeOfActTitle(t.Document); code >= 0) address = CodeAddresses[std::size_t(code)];
        else address = ParseJournalAddress(Cp1250::FromUtf8(t.Document));
        if (!address) continue;
        h.Base = {address->Year, address->Position};
        // The version shown is ours: its layout, its legal state, a consolidated text's own
        // address ("T-2026-795").
        const TActVersions versions = ActVersions(library, t.Document);
        const auto shown = std::find_if(versions.Versions.begin(), versions.Versions.end(),
                                        [](const TVersionInfo& v) { return v.Shown; });
        if (shown != versions.Versions.end() || !versions.Versions.empty()) {
            // With no version marked as shown, the first one stands in, the newest by the order of
            // ActVersions.
            const TVersionInfo& v = shown != versions.Versions.end() ? *shown : versions.Versions.front();
            h.Layout = std::string(1, v.Layout);
            h.LegalState = v.LegalState;
            int year = 0, pos = 0;
            char rest = 0;
            // The extra %c catches anything after the position: "T-2026-795" fills two fields and
            // is taken, "T-2026-795x" fills three and is not.
            if (v.Layout == 'T' && std::sscanf(v.Id.c_str(), "T-%d-%d%c", &year, &pos, &rest) == 2 && year > 0 && pos > 0)
                h.TextPlace = TEliPlace{year, pos};
        }
        held.push_back(std::move(h));
    }
    return held;
}

TEliCheck::TEliCheck(TEliClient& client, std::filesystem::path downloads, QObject* parent)
    : QObject(parent), FClient(client), FDownloads(std::move(downloads))
{
}

TEliCheck::~TEliCheck()
{
    // The reader thread uses this object, so it must end before the members go. The flag is what
    // its conversion polls, which lets the join return sooner.
    FStopReading = true;
    if (FReader.joinable()) FReader.join();
}

std::string TEliCheck::PrintedDate(const std::filesystem::path& pdf, std::function<bool()> cancelled)
{
    // Converts the whole PDF as an import would and looks for the date note among the comments its
    // markup opens with: "# Data tekstu: 2026-06-17" gives "2026-06-17". The search ends at the
    // first line that is not a comment, and without a note the date is empty.
    SortedFileWordList words;
    TImportProgress progress;
    progress.Cancelled = std::move(cancelled);
    const TConvertedFile converted = ConvertPdf(pdf, words, progress);
    const std::string note = TextDateNote;
    for (std::size_t at = 0; at < converted.Markup.size();) {
        const std::size_t end = converted.Markup.find('\n', at);
        const std::string line = converted.Markup.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.rfind(note, 0) == 0) return line.substr(note.size());
        if (line.empty() || line[0] != '#') break;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return {};
}

void TEliCheck::Start(std::vector<THeldText> acts)
{
    if (FRunning) return;
    FRunning = true;
    // Replies and dates still on their way from an earlier run carry the old number and are
    // dropped when they arrive.
    ++FGeneration;
    FActs = std::move(acts);
    FIndex = 0;
    FResult = {};
    FRequests = 0;
    FBytes = 0;
    FStopReading = false;
    NextAct();
}

void TEliCheck::Ask(const QString& path, std::function<void(const TEliReply&)> then)
{
    // Captured by value, to be compared when the reply comes. A reply of a cancelled or earlier
    // run returns before it can count or move the present run on; a failed reply of this run does
    // count.
    const int generation = FGeneration;
    FClient.Get(path, {}, [this, generation, then](const TEliReply& reply) {
        if (generation != FGeneration || !FRunning) return;
        ++FRequests;
        FBytes += reply.Body.size();
        emit Progress(int(FIndex), int(FActs.size()), FRequests, FBytes);
        then(reply);
    });
}

void TEliCheck::AskRecord(const TEliPlace& act, std::function<void(std::optional<TEliRecord>)> then, bool missingIsGap)
{
    // The callback gets nullopt only for a record not found when missingIsGap is set. Any other
    // failure, or a record that cannot be read, ends the run through Fail and the callback is not
    // called.
    Ask(QStringLiteral("/acts/DU/%1/%2").arg(act.Year).arg(act.Position), [this, then, missingIsGap](const TEliReply& reply) {
        if (missingIsGap && reply.Failure == EliFailure::NotFound) return then(std::nullopt);
        if (!reply.Ok()) return Fail(reply.Message, reply.Failure == EliFailure::Cancelled);
        std::string why;
        std::optional<TEliRecord> record = ReadRecord(reply.Body, why);
        if (!record) return Fail(Unexpected + why);
        then(std::move(record));
    });
}

void TEliCheck::NextAct()
{
    if (!FRunning) return;
    if (FIndex >= FActs.size()) {
        FRunning = false;
        FResult.Ok = true;
        emit Finished(FResult);
        return;
    }
    // The steps for one act are defined below last to first, as each captures the one after it:
    // consolidated, then unified, then amendments. Each path through a step has to end in the next
    // step or in Fail; otherwise the run would stop without Finished.
    const THeldText held = FActs[FIndex];
    // Shared because the steps fill it from callbacks that run after this method has returned.
    auto checked = std::make_shared<TEliChecked>();
    checked->Held = held;
    // A consolidated text goes by its own address, "DU/2026/795" for "T-2026-795", any other by
    // its act's. The text's date stands in where no legal state is known.
    checked->Ours = {held.Layout, EliOf(held.TextPlace.value_or(held.Base)), held.LegalState.empty() ? held.Date : held.LegalState};
    if (held.Layout == "T" && held.LegalState.empty() && held.TextPlace) checked->Ours.LegalState.clear(); // its record tells it
    AskRecord(held.Base, [this, held, checked](std::optional<TEliRecord> got) {
        // Dereferenced without a test, so this request must not treat a missing record as a gap.
        auto base = std::make_shared<TEliRecord>(std::move(*got));
        const std::optional<TEliPlace> newest = NewestConsolidated(*base);

        // The amending acts published after our legal state: of its year or later only.
        const auto amendments = [this, base, checked] {
            // Read when the step runs, not when it is defined, since an earlier step may have
            // filled it in. When it is still empty there is nothing to compare with, and no
            // amending act is asked about.
            const std::string ours = checked->Ours.LegalState;
            auto asked = std::make_shared<std::vector<TEliAmending>>();
            std::set<std::string> seen;
            if (!ours.empty())
                for (const TEliAmending& a : base->Amending) {
                    // Only a first sieve by year, which spares requests: for a legal state of
                    // 2026-05-19 all of 2026 passes, and the exact day is compared once the record
                    // is here. An act listed twice is asked about once.
                    const std::optional<TEliPlace> place = ReadJournalEli(a.Eli);
                    if (place && place->Year >= YearOf(ours) && seen.insert(a.Eli).second) asked->push_back(a);
                }
            // One after another: the step holds itself weakly, the request waiting for its
            // answer strongly.
            auto next = std::make_shared<std::function<void(std::size_t)>>();
            // A strong pointer captured here would make the function own itself and never be
            // freed. The one locked inside goes into the request's callback and keeps the function
            // alive until the answer.
            const std::weak_ptr<std::function<void(std::size_t)>> weak = next;
            *next = [this, asked, checked, ours, weak](std::size_t i) {
                const auto next = weak.lock();
                if (!next) return;
                // The act is complete only here: its result is stored and FIndex moves on, so an
                // act in progress when a run fails is not in the result.
                if (i >= asked->size()) {
                    FResult.Acts.push_back(*checked);
                    ++FIndex;
                    emit Progress(int(FIndex), int(FActs.size()), FRequests, FBytes);
                    return NextAct();
                }
                const TEliAmending a = (*asked)[i];
                // The address can be dereferenced because only those that parsed were put in the
                // list.
                AskRecord(
                    *ReadJournalEli(a.Eli),
                    [this, a, i, checked, ours, next](std::optional<TEliRecord> record) {
                        // The ELI serves as the address until the record gives one, and the date
                        // from the amending list is kept over the record's entry into force.
                        TEliAmendment out{a.Eli, a.Eli, {}, {}, a.Date};
                        // Without its record, when it was published is not known: listed,
                        // for the user to see, rather than passed over.
                        bool listed = true;
                        if (record) {
                            if (!record->Act.Address.empty()) out.Address = record->Act.Address;
                            out.Title = record->Act.Title;
                            out.Promulgation = record->Act.Promulgation;
                            if (out.InForceFrom.empty()) out.InForceFrom = record->EntryIntoForce;
                            // Dates in ISO form compare as text. With ours at 2026-05-19, an act
                            // published that day is passed over and one of 2026-05-20 is listed;
                            // one without a publication date is listed too.
                            listed = out.Promulgation.empty() || out.Promulgation > ours;
                        }
                        if (listed) checked->Amendments.push_back(out);
                        (*next)(i + 1);
                    },
                    true);
            };
            (*next)(0);
        };

        // For the Chancellery's text: a record changed after our text's date may have a newer
        // U file; it is fetched, and the date it prints tells.
        const auto unified = [this, base, checked, amendments] {
            const std::string ours = checked->Ours.LegalState;
            const std::optional<TEliText> u = TextOfType(*base, "U");
            // Cut to the day, "2026-10-16T12:33:32" to "2026-10-16", since our date has no time;
            // with it, a change on the very day of our text would compare as later.
            const std::string changed = base->ChangeDate.substr(0, 10);
            if (checked->Held.Layout != "U" || !u || ours.empty() || changed <= ours || FDownloads.empty()) return amendments();
            const TEliPlace at = checked->Held.Base;
            // The name comes from the reply and becomes part of a local path, so one that is
            // empty, has a separator or starts with a dot ends the run before the path is built.
            if (u->FileName.find_first_of("/\\") != std::string::npos || u->FileName.empty() || u->FileName[0] == '.')
                return Fail(Unexpected + "nazwa pliku \"" + u->FileName + "\"");
            const std::filesystem::path target = FDownloads / u->FileName;
            // The date the file prints, read off this thread as the importer reads it.
            const auto readDate = [this, target, checked, amendments, at, ours] {
                // Assigning to a thread that is still joinable would terminate the program, so the
                // previous reader is joined first, even one that has finished.
                if (FReader.joinable()) FReader.join();
                const int generation = FGeneration;
                // Conversion is slow, so it runs on its own thread, working on copies and the stop
                // flag. The result goes back through the queued call, so the members and the
                // following step are touched only on this object's thread.
                FReader = std::thread([this, target, generation, checked, amendments, at, ours] {
                    std::string date;
                    try {
                        if (!FStopReading) date = PrintedDate(target, [this] { return FStopReading.load(); });
                    } catch (const std::exception&) {
                        // A file the importer cannot read prints no date we could compare.
                    }
                    QMetaObject::invokeMethod(
                        this,
                        [this, date, generation, checked, amendments, at, ours] {
                            // The run may have been cancelled, or another started, while the file
                            // was being read.
                            if (generation != FGeneration || !FRunning) return;
                            // A consolidated text may already stand as newer; this one replaces it
                            // only with a later date. Found 2026-05-19 and printed 2026-06-01, the
                            // U text wins. Without a date nothing changes and the check goes on.
                            if (!date.empty() && date > ours && (!checked->Newer || date > checked->Newer->LegalState))
                                checked->Newer = TEliTextState{"U", EliOf(at), date};
                            amendments();
                        },
                        Qt::QueuedConnection);
                });
            };
            // Fetched since the record last changed: the file we have is the database's.
            if (FetchedAt(target) >= base->ChangeDate) return readDate();
            const QString path = QStringLiteral("/acts/DU/%1/%2/text/U/%3").arg(at.Year).arg(at.Position).arg(QString::fromStdString(u->FileName));
            Ask(path, [this, u, target, readDate](const TEliReply& file) {
                if (!file.Ok()) return Fail(file.Message, file.Failure == EliFailure::Cancelled);
                // A PDF has its end marker near the end of the file, so a download cut short is
                // told by the lack of it.
                if (!file.Body.startsWith("%PDF-") || !file.Body.right(1024).contains("%%EOF"))
                    return Fail("Pobrany plik " + u->FileName + " nie jest pełnym plikiem PDF (" + std::to_string(file.Body.size()) + " bajtów)");
                std::error_code ec;
                std::filesystem::create_directories(FDownloads, ec);
                // Written under another name and renamed when complete. A partial file under the
                // final name would have a fresh write time, and the next check would take it for
                // the current text.
                const std::filesystem::path part = FDownloads / (u->FileName + ".part");
                {
                    // The inner block closes the stream before the file is renamed.
                    std::ofstream out(part, std::ios::binary | std::ios::trunc);
                    out.write(file.Body.constData(), file.Body.size());
                    if (!out) ec = std::make_error_code(std::errc::io_error);
                }
                if (!ec) std::filesystem::rename(part, target, ec);
                if (ec) {
                    std::filesystem::remove(part, ec);
                    return Fail("nie można zapisać pobranego pliku \"" + part.string() + "\"");
                }
                readDate();
            });
        };

        // A consolidated text with a later legal state than ours.
        const auto consolidated = [this, newest, held, checked, unified] {
            const std::string ours = checked->Ours.LegalState;
            // No request is needed when there is no consolidated text, when it is the one we hold,
            // or when it was published in a year before our legal state. One of the same year is
            // still asked about, as only its record gives the day.
            if (!newest || (held.TextPlace && *held.TextPlace == *newest) || (!ours.empty() && newest->Year < YearOf(ours)))
                return unified();
            AskRecord(
                *newest,
                [checked, newest, unified](std::optional<TEliRecord> record) {
                    if (record && !record->LegalStatusDate.empty() &&
                        (checked->Ours.LegalState.empty() || record->LegalStatusDate > checked->Ours.LegalState))
                        checked->Newer = TEliTextState{"T", EliOf(*newest), record->LegalStatusDate};
                    unified();
                },
                true);
        };

        // Our consolidated text's legal state, when nothing of ours tells it: its own record.
        if (held.Layout == "T" && held.LegalState.empty() && held.TextPlace) {
            AskRecord(
                *held.TextPlace,
                [checked, consolidated](std::optional<TEliRecord> record) {
                    // The record may be missing or state no date; either way the date of the held
                    // text is used instead.
                    if (record) checked->Ours.LegalState = record->LegalStatusDate;
                    if (checked->Ours.LegalState.empty()) checked->Ours.LegalState = checked->Held.Date;
                    consolidated();
                },
                true);
            // The callback goes on to the next step itself; falling through would run the steps
            // twice.
            return;
        }
        consolidated();
    });
}

void TEliCheck::Fail(std::string message, bool cancelled)
{
    // Clearing FRunning makes any later failure of the same run do nothing, so Finished is emitted
    // once. Acts already checked stay in the result.
    if (!FRunning) return;
    FRunning = false;
    FResult.Ok = false;
    FResult.Cancelled = cancelled;
    FResult.Message = std::move(message);
    emit Finished(FResult);
}

void TEliCheck::Cancel()
{
    if (!FRunning) return;
    // Raised before the requests are cancelled, so that any reply this causes is dropped in Ask
    // and the end is reported by the Fail below. The reader is told to stop but not waited for.
    ++FGeneration;
    FStopReading = true;
    FClient.CancelAll();
    Fail("przerwano", true);
}

TEliCheckResult TEliCheck::StartAndWait(std::vector<THeldText> acts)
{
    TEliCheckResult result;
    bool over = false;
    QEventLoop loop;
    // Connected before Start, because an empty list finishes inside it. The flag then keeps the
    // loop from being entered after its quit has already passed.
    const QMetaObject::Connection c = connect(this, &TEliCheck::Finished, &loop, [&](const TEliCheckResult& r) {
        result = r;
        over = true;
        loop.quit();
    });
    Start(std::move(acts));
    if (!over) loop.exec();
    disconnect(c);
    return result;
}

} // namespace lexoria

namespace lexoria {

std::vector<TEliUpdateItem> UpdatePlan(const TEliCheckResult& checked, const std::vector<THeldText>& held)
{
    std::vector<TEliUpdateItem> plan;
    std::set<std::pair<int, int>> planned;
    // Seeding with the held acts keeps an amending act the user already has out of the plan, and
    // the same set plans an act that amends two codes only once. A newer text of a held act is
    // added without this test, as its address is in the set from the start.
    for (const THeldText& h : held) planned.insert({h.Base.Year, h.Base.Position}); // held already
    for (const TEliChecked& act : checked.Acts) {
        if (act.Newer)
            plan.push_back({act.Held.Base, act.Newer->Layout == "T" ? EliLayout::T : EliLayout::U, act.Held.Document});
        for (const TEliAmendment& a : act.Amendments) {
            const std::optional<TEliPlace> place = ReadJournalEli(a.Eli);
            if (!place || !planned.insert({place->Year, place->Position}).second) continue;
            plan.push_back({*place, EliLayout::O, a.Eli});
        }
    }
    return plan;
}

TEliUpdate::TEliUpdate(TEliClient& client, std::filesystem::path downloads, QObject* parent)
    : QObject(parent), FDownload(client), FDownloads(std::move(downloads))
{
    connect(&FDownload, &TEliDownload::Progress, this, [this](int requests, qint64 bytes) {
        // The download counts for the current file alone; the base holds the sum of the files
        // before it. After a file of 3 requests, the first request of the next shows as 4.
        FRequests = FBaseRequests + requests;
        FBytes = FBaseBytes + bytes;
        emit Progress(int(FResult.Files.size()), int(FPlan.size()), FRequests, FBytes);
    });
    connect(&FDownload, &TEliDownload::Finished, this, [this](const TEliDownloaded& got) {
        if (!FRunning) return;
        FBaseRequests = FRequests;
        FBaseBytes = FBytes;
        if (!got.Ok) {
            FRunning = false;
            FResult.Ok = false;
            FResult.Cancelled = got.Cancelled;
            FResult.Message = got.Message;
            emit Finished(FResult);
            return;
        }
        // The number of files done is also the index of the next item in the plan, so the file
        // must be stored before Next. On a failure the files already fetched stay in the result.
        FResult.Files.push_back(got);
        emit Progress(int(FResult.Files.size()), int(FPlan.size()), FRequests, FBytes);
        Next();
    });
}

void TEliUpdate::Start(std::vector<TEliUpdateItem> plan)
{
    if (FRunning) return;
    FRunning = true;
    FPlan = std::move(plan);
    FResult = {};
    FRequests = FBaseRequests = 0;
    FBytes = FBaseBytes = 0;
    Next();
}

void TEliUpdate::Next()
{
    // An empty plan ends here at once, as a success.
    if (FResult.Files.size() >= FPlan.size()) {
        FRunning = false;
        FResult.Ok = true;
        emit Finished(FResult);
        return;
    }
    const TEliUpdateItem& item = FPlan[FResult.Files.size()];
    FDownload.Start(item.Act, item.Layout, FDownloads, item.Asked);
}

void TEliUpdate::Cancel()
{
    if (!FRunning) return;
    // FRunning stays set until the download reports back; clearing it here would make the handler
    // ignore that report, and no Finished would follow.
    FDownload.Cancel(); // tells Finished, cancelled
}

std::string TEliUpdate::WrongFile(const TImportedAct& act, const TEliUpdateResult& result)
{
    // The file's path ties an imported act to the download it came from, and so to the act that
    // was asked for. A file from elsewhere has nothing to be compared with and gives an empty
    // text.
    for (const TEliDownloaded& d : result.Files)
        if (d.File == act.File) return WrongAct(act, d, "DU/" + std::to_string(d.Base.Year) + "/" + std::to_string(d.Base.Position));
    return {};
}

TEliUpdateResult TEliUpdate::StartAndWait(std::vector<TEliUpdateItem> plan)
{
    TEliUpdateResult result;
    bool over = false;
    QEventLoop loop;
    // Connected first for the same reason as in the check: an empty plan emits Finished before
    // Start returns.
    const QMetaObject::Connection c = connect(this, &TEliUpdate::Finished, &loop, [&](const TEliUpdateResult& r) {
        result = r;
        over = true;
        loop.quit();
    });
    Start(std::move(plan));
    if (!over) loop.exec();
    disconnect(c);
    return result;
}

} // namespace lexoria
