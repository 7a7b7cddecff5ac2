// lexoria-cli: the library's operations for scripts, tests and batch work, with the same
// code as the browser.

#include "Address.h"
#include "Cp1250.h"
#include "DatedWordings.h"
#include "Find.h"
#include "FootnoteRanges.h"
#include "Folding.h"
#include "ActConverter.h"
#include "Importer.h"
#include "LibraryLock.h"
#include "Index.h"
#include "JournalAddress.h"
#include "Links.h"
#include "PdfReader.h"
#include "Library.h"
#include "LibrarySearch.h"
#include "DataFolder.h"
#if LEXORIA_CLI_FULL
#include "EliClient.h"
#include "EliCheck.h"
#include "EliDownload.h"
#include "EliRecords.h"
#endif
#include "Errors.h"
#include "FileAccess.h"
#include "Json.h"
#include "VersionDiff.h"
#include "LexoriaVersion.h"
#include "Manifest.h"
#include "Packer.h"
#include "Pliki.h"
#include "Renderer.h"
#include "SystemReason.h"
#include "TextFiles.h"
#if LEXORIA_CLI_FULL
#include "SaveFiles.h"

#include <QGuiApplication>
#include <QPalette>
#endif

#include <QCoreApplication>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <functional>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace lexoria;

namespace {

const char* Usage =
    "użycie:\n"
    "  lexoria-cli catalogue [--data FOLDER] [NAZWA]\n"
    "  lexoria-cli dump [--data FOLDER] [--dictionary PLIK] [--text-mode] [--catalogue-only] [--version W] [--date RRRR-MM-DD]\n"
    "                   NAZWA\n"
    "  lexoria-cli export [--data FOLDER] [--dictionary PLIK] [--version W] [--date RRRR-MM-DD] NAZWA\n"
    "                     (--html PLIK | --txt PLIK | --pdf PLIK)\n"
    "  lexoria-cli find [--data FOLDER] [--dictionary PLIK] [--whole-words] [--version W] [--date RRRR-MM-DD] NAZWA ZAPYTANIE\n"
    "  lexoria-cli goto [--data FOLDER] [--dictionary PLIK] [--in NAZWA] [--version W] [--date RRRR-MM-DD] ADRES\n"
    "  lexoria-cli links [--data FOLDER] [--dictionary PLIK] [--version W] NAZWA\n"
    "  lexoria-cli versions [--data FOLDER] [--dictionary PLIK] NAZWA\n"
    "  lexoria-cli diff [--data FOLDER] [--dictionary PLIK] NAZWA --from W --to W [ADRES]\n"
    "  lexoria-cli index [--data FOLDER] [--dictionary PLIK] [--index PLIK] [--rebuild]\n"
    "  lexoria-cli search [--data FOLDER] [--dictionary PLIK] [--index PLIK] [--in NAZWA [--version W]] [--limit N] [--exact]\n"
    "                     [--older-versions] ZAPYTANIE\n"
    "  lexoria-cli pack FOLDER_ŹRÓDEŁ FOLDER_WYNIKU\n"
    "  lexoria-cli convert PLIK.pdf\n"
    "  lexoria-cli import [--library FOLDER] [--replace] PLIK.pdf...\n"
    "  lexoria-cli remove [--library FOLDER] NAZWA [--version W]\n"
    "  lexoria-cli online search [--eli-url ADRES] [--data FOLDER] [--type ustawa|rozporządzenie|obwieszczenie]\n"
    "                            [--in-force] [--year ROK] [--limit N] [--offset N] SŁOWA...\n"
    "  lexoria-cli online get [--eli-url ADRES] [--library FOLDER] [--layout U|T|O] ADRES\n"
    "  lexoria-cli online check [--eli-url ADRES] [--library FOLDER] [NAZWA...]\n"
    "  lexoria-cli online update [--eli-url ADRES] [--library FOLDER] [NAZWA...]\n"
    "  lexoria-cli --help | --version\n"
    "\n"
    "NAZWA to tytuł kodeksu (\"Kodeks cywilny\") albo adres w Dzienniku Ustaw (\"Dz.U.2005.12.345\",\n"
    "\"Dz. U. z 2005 r. Nr 12, poz. 345\", \"Dz. U. z 2025 r. poz. 1172\", \"DU/2025/1172\").\n"
    "W convert i import po \"--\" każdy argument jest PLIKIEM, także zaczynający się od \"--\".\n"
    "W to wersja aktu, jak ją podaje versions (\"T-2026-795\"); bez --version: wersja najnowsza.\n"
    "Szczegóły: man lexoria-cli.\n";

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failure that is the user's to mend (a name the library does not hold, an address that
// leads nowhere): its reason on stderr, exit 1.
class NotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Messages go to stderr as they come, in UTF-8, and are kept for the JSON of dump.
class CliSink final : public MessageSink {
public:
    explicit CliSink(bool echo) : FEcho(echo) {}
    void ShowMessage(const std::string& text) override
    {
        Messages.push_back(text);
        if (FEcho) std::cerr << Cp1250::ToUtf8(text) << '\n';
    }
    std::vector<std::string> Messages;

private:
    bool FEcho;
};

struct Options {
    std::optional<fs::path> Data;
    std::optional<fs::path> Dictionary;
    bool TextMode = false;
    bool CatalogueOnly = false;
    std::optional<fs::path> Html;
    std::optional<fs::path> Text;
    std::optional<fs::path> Pdf;
    bool WholeWords = false;
    std::optional<std::string> In;
    std::optional<fs::path> Index;
    bool Rebuild = false;
    bool Exact = false;
    std::size_t Limit = 20;
    std::optional<std::string> Version; // which version of the document ("" never)
    bool OlderVersions = false;         // search: the versions not shown too
    std::optional<std::string> From, To; // the versions diff compares
    // --date: the text as it reads on that day (the wording in force then); without it, the
    // stored text as it is.
    std::optional<TCalendarDate> Date;
    std::vector<std::string> Names;
};

enum class Command { Catalogue, Diff, Dump, Export, Find, Goto, Index, Links, Search, Versions };

Options ParseOptions(const std::vector<std::string>& args, Command command)
{
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) throw UsageError(a + " wymaga wartości");
            return args[++i];
        };
        if (a == "--data")
            o.Data = fs::path(value());
        else if (command != Command::Catalogue && a == "--dictionary")
            o.Dictionary = fs::path(value());
        else if (command == Command::Dump && a == "--text-mode")
            o.TextMode = true;
        else if (command == Command::Dump && a == "--catalogue-only")
            o.CatalogueOnly = true;
        else if (command == Command::Export && a == "--html")
            o.Html = fs::path(value());
        else if (command == Command::Export && a == "--txt")
            o.Text = fs::path(value());
        else if (command == Command::Export && a == "--pdf")
            o.Pdf = fs::path(value());
        else if (command == Command::Find && a == "--whole-words")
            o.WholeWords = true;
        else if ((command == Command::Goto || command == Command::Search) && a == "--in")
            o.In = value();
        else if ((command == Command::Index || command == Command::Search) && a == "--index")
            o.Index = fs::path(value());
        else if (command == Command::Index && a == "--rebuild")
            o.Rebuild = true;
        else if (command != Command::Catalogue && command != Command::Index && command != Command::Versions &&
                 command != Command::Diff &&
                 a == "--version") {
            o.Version = value();
            if (o.Version->empty()) throw UsageError("--version wymaga wartości");
        } else if (command == Command::Diff && (a == "--from" || a == "--to")) {
            (a == "--from" ? o.From : o.To) = value();
            if ((a == "--from" ? o.From : o.To)->empty()) throw UsageError(a + " wymaga wartości");
        } else if ((command == Command::Dump || command == Command::Export || command == Command::Find ||
                    command == Command::Goto) &&
                   a == "--date") {
            const std::string day = value();
            o.Date = TCalendarDate::FromIso(day);
            // The user's to mend, as a name the library lacks: exit 1 with the reason.
            if (!o.Date)
                throw NotFound("nieprawidłowa data \"" + day + "\": podaj dzień kalendarza jako RRRR-MM-DD, np. 2027-01-02");
        } else if (command == Command::Search && a == "--older-versions") {
            o.OlderVersions = true;
        } else if (command == Command::Search && a == "--exact")
            o.Exact = true;
        else if (command == Command::Search && a == "--limit") {
            const std::string n = value();
            if (n.empty() || n.size() > 9 || n.find_first_not_of("0123456789") != std::string::npos)
                throw UsageError("--limit wymaga liczby całkowitej, 0 lub większej");
            o.Limit = std::size_t(std::stoul(n));
        }
        else if (a.size() > 1 && a[0] == '-' && a[1] == '-')
            throw UsageError("nieznana opcja " + a);
        else
            o.Names.push_back(a);
    }
    return o;
}

#if LEXORIA_CLI_FULL
// The folder of the lexoria-cli that handed the command over, which looks for libraries and
// dictionaries as if it ran the command itself.
fs::path HandedFrom;
fs::path ProgramFolder() { return HandedFrom; }
#else
fs::path ProgramFolder() { return fs::path(QCoreApplication::applicationDirPath().toStdString()); }
#endif

// The data folder and the dictionary: given, or found as the browser finds them. A library
// found nowhere is an error that lists the places looked at.
struct Place {
    fs::path Folder, Dictionary;
};

// A dictionary named on the command line must be one: the library reads a missing file as no
// dictionary at all, and every word of every document would come out blank with success.
// Its head is enough to tell (the magic and a word count that a file can hold).
void CheckDictionary(const fs::path& file)
{
    const auto refuse = [&](const std::string& why) {
        throw NotFound("nie można odczytać słownika \"" + file.string() + "\": " + why);
    };
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) refuse(CannotOpenReason(file, 0));
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) refuse(CannotOpenReason(file, errno));
    char head[8] = {};
    in.read(head, sizeof head);
    const std::streamsize got = in.gcount();
    if (got == 0) refuse("plik jest pusty");
    std::uint32_t last = 0;
    for (int i = 7; i >= 4; --i) last = last << 8 | std::uint8_t(head[i]);
    if (got < 8 || std::string_view(head, 3) != "Slo" || (last != 0xFFFFFFFFu && last >= 0x80000000u))
        refuse("to nie jest plik słownika");
}

Place Locate(const Options& o)
{
    Place place;
    if (o.Data) {
        place.Folder = *o.Data / "";
        // A folder that holds no library is said to be so: read as an empty one, it gave an
        // empty catalogue with success and an empty index written over the cache's.
        if (!HoldsLibrary(place.Folder))
            throw NotFound("nie znaleziono biblioteki; szukano w:\n  " + place.Folder.string());
        // Beside the program, as always; else the dictionary of the library that was named.
        place.Dictionary = ProgramFolder() / DictionaryFileName;
        std::error_code ec;
        if (!fs::exists(place.Dictionary, ec) && fs::exists(ParentFolder(place.Folder) / DictionaryFileName, ec))
            place.Dictionary = ParentFolder(place.Folder) / DictionaryFileName;
    } else {
        SilentSink silent;
        TPliki pliki(silent);
        TStringList catalogue;
        const TLibraryLocation where = LocateLibrary(pliki, ProgramFolder(), catalogue);
        if (!where.Found) {
            std::string places;
            for (const fs::path& p : where.Searched) places += "\n  " + p.string();
            throw NotFound("nie znaleziono biblioteki; szukano w:" + places);
        }
        place.Folder = where.DataFolder;
        place.Dictionary = where.Dictionary;
    }
    if (o.Dictionary) {
        CheckDictionary(*o.Dictionary);
        place.Dictionary = *o.Dictionary;
    }
    // A library that does not match the list of files its writer left is not read at all.
    if (const std::string refusal = CheckLibraryFiles(place.Folder, place.Dictionary); !refusal.empty()) {
        // A folder named by --data alone may be an imported library whose own dictionary lies
        // beside it while the program's is the sample's: its list of files tells them apart,
        // so the one it names is read rather than the library refused.
        std::error_code ec;
        const fs::path own = ParentFolder(place.Folder) / DictionaryFileName;
        if (!o.Data || o.Dictionary || own == place.Dictionary || !fs::exists(own, ec) ||
            !CheckLibraryFiles(place.Folder, own).empty())
            throw NotFound(refusal);
        place.Dictionary = own;
    }
    return place;
}

void AppendList(std::string& out, const TStringList& list)
{
    out.push_back('[');
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += ", ";
        json::AppendString(out, Cp1250::ToUtf8(list[i]));
    }
    out.push_back(']');
}

// The text of a document on a day, and what its changes are then.
struct DatedText {
    TDatedWordings Wordings;
    TDateView View;
};

DatedText OnDate(const TPlik& plik, const TStringList& footnoteLines, const TCalendarDate& day)
{
    DatedText dated{TDatedWordings(plik, footnoteLines), {}};
    dated.View = BuildDateView(plik, dated.Wordings, day);
    return dated;
}

// The changes of a text on a day, as dump --date lists them after its own lists.
void AppendChanges(std::string& out, const DatedText& dated)
{
    const TCalendarDate& day = dated.View.Day;
    out += ", \"date\": ";
    json::AppendString(out, day.Iso());
    out += ", \"changes\": [";
    const auto stateName = [](WordingState s) {
        return s == WordingState::InForce ? "\"in force\"" : s == WordingState::Replaced ? "\"replaced\"" : "\"to come\"";
    };
    const std::vector<TWordingChange>& changes = dated.Wordings.Changes();
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const TWordingChange& c = changes[i];
        if (i) out += ", ";
        out += "{\"unit\": ";
        json::AppendString(out, c.Unit);
        out += ", \"lines\": [" + std::to_string(c.FirstLine) + ", " + std::to_string(c.LastLine) + "], \"comes_into_force\": ";
        if (c.Date) json::AppendString(out, c.Date->Iso());
        else out += "null";
        out += ", \"old\": ";
        out += c.HasOld ? stateName(c.StateOf(WordingRole::Old, day)) : "null";
        out += ", \"new\": ";
        out += c.HasNew ? stateName(c.StateOf(WordingRole::New, day)) : "null";
        out += ", \"dated\": ";
        out += c.Dated() ? "true" : "false";
        out += ", \"remark\": ";
        json::AppendString(out, c.Remark(day));
        out += "}";
    }
    out += "]";
}

// The library of a command: the data folder found or given, its dictionary and catalogue.
struct Library {
    explicit Library(const Options& o, bool echo = true) : Sink(echo)
    {
        const Place place = Locate(o);
        Data = std::make_unique<TLibrary>(place.Folder, place.Dictionary, Sink);
    }

    // What a NAME (UTF-8) means: a title of the catalogue, or a journal entry the library
    // holds, in either written form. Nothing else: the data library's own rule would fall
    // back to some code for an unknown name.
    TDocumentId Resolve(const std::string& utf8, TitleMatch match = TitleMatch::AnyCase) const
    {
        std::string name;
        if (Utf8ToCp1250(utf8, name))
            if (const auto id = Data->Resolve(name, match)) return *id;
        throw NotFound("Nie ma w bibliotece: " + utf8);
    }
    // A code title must be one of the catalogue's, as the name rule reads it; journal
    // references pass as they are (the library says itself when it lacks an entry).
    void CheckCodeTitle(const std::string& utf8) const
    {
        std::string name;
        if (Utf8ToCp1250(utf8, name) && NamesJournal(name)) return;
        Resolve(utf8, TitleMatch::Rule);
    }
    std::string Name(const TDocumentId& id) const { return Data->Title(id); }
    // A document as the library decodes it, in the version asked for (none: the one shown).
    TOpenedDocument Open(const TDocumentId& id, const std::optional<std::string>& version)
    {
        try {
            return Data->Open(id, version.value_or(std::string()));
        } catch (const NoVersionError& e) {
            throw NotFound(e.what());
        }
    }
    fs::path VersionFile(const TDocumentId& id, const std::string& version) const
    {
        try {
            return Data->VersionFile(id, version);
        } catch (const NoVersionError& e) {
            throw NotFound(e.what());
        }
    }
    // The name the data library loads a document under (Windows-1250): a Journal address in
    // any written form becomes the code it names or the entry's own name ("Dz.U.2025.0.1172"),
    // so that the library's name rule reads it; other names pass as they are.
    std::string LoadName(const std::string& utf8) const
    {
        std::string name;
        if (!Utf8ToCp1250(utf8, name)) return Cp1250::FromUtf8(utf8);
        const std::optional<TJournalAddress> address = ParseJournalAddress(name);
        if (!address) {
            // An other act named by its title is read under its address, as the library keeps it.
            if (!NamesJournal(name))
                if (const auto id = Data->Resolve(name, TitleMatch::Rule); id && id->IsJournal()) return id->JournalName();
            return name;
        }
        if (const std::optional<TDocumentId> id = Data->ResolveAddress(*address))
            return id->IsCode() ? Data->Title(*id) : id->JournalName();
        // An older entry named without its issue cannot be asked for by its name.
        if (!address->NumberKnown()) throw NotFound("Nie ma w bibliotece: " + utf8);
        return address->Name();
    }

    CliSink Sink;
    std::unique_ptr<TLibrary> Data;
};

int Catalogue(const std::vector<std::string>& args)
{
    const Options o = ParseOptions(args, Command::Catalogue);
    if (o.Names.size() > 1) throw UsageError("catalogue przyjmuje najwyżej jedną NAZWĘ");
    CliSink sink(true);
    TPliki pliki(sink);
    const fs::path folder = Locate(o).Folder;
    std::string name = std::string(CatalogueProbe);
    if (!o.Names.empty()) {
        name = Cp1250::FromUtf8(o.Names[0]);
        SilentSink silent;
        const TLibrary library(folder, {}, silent);
        if (const std::optional<TJournalAddress> address = ParseJournalAddress(name)) {
            const std::optional<TDocumentId> id = library.ResolveAddress(*address);
            if (!id && !address->NumberKnown()) throw NotFound("Nie ma w bibliotece: " + o.Names[0]);
            name = id ? (id->IsCode() ? library.Title(*id) : id->JournalName()) : address->Name();
        } else if (!NamesJournal(name)) {
            // A code title is checked against the codes catalogue first.
            if (!library.Resolve(name, TitleMatch::Rule)) throw NotFound("Nie ma w bibliotece: " + o.Names[0]);
        }
    }
    TStringList mainLines, footnoteLines, catalogue;
    TPlik plik;
    pliki.LoadDocument(folder, name, mainLines, footnoteLines, plik, LineMode::Collect, BlockRead::CatalogueOnly, catalogue);
    for (const auto& title : catalogue) std::cout << Cp1250::ToUtf8(title) << '\n';
    return 0;
}

int Dump(const std::vector<std::string>& args)
{
    const Options o = ParseOptions(args, Command::Dump);
    if (o.Names.size() != 1) throw UsageError("dump przyjmuje dokładnie jedną NAZWĘ");
    if (o.Date && (o.TextMode || o.CatalogueOnly))
        throw UsageError("--date nie łączy się z --text-mode ani z --catalogue-only: dzień dotyczy wierszy tekstu");
    Library library(o, false);
    library.CheckCodeTitle(o.Names[0]);
    const std::string name = library.LoadName(o.Names[0]);
    // Another version than the one shown is read from its own source; the catalogue is still
    // the volume's.
    const fs::path version = o.Version ? library.VersionFile(library.Resolve(o.Names[0]), *o.Version) : fs::path();
    library.Sink.Messages.clear(); // what opening the library said is not the document's

    TStringList mainLines, footnoteLines, catalogue;
    TPlik plik;
    const LineMode mode = o.TextMode ? LineMode::Text : LineMode::Collect;
    library.Data->Pliki().LoadDocument(library.Data->DataFolder(), name, mainLines, footnoteLines, plik, mode,
                                       o.CatalogueOnly || !version.empty() ? BlockRead::CatalogueOnly : BlockRead::Block,
                                       catalogue);
    if (!version.empty() && !o.CatalogueOnly) {
        mainLines.clear();
        footnoteLines.clear();
        DecodeSourceFile(version, library.Sink, mode, mainLines, footnoteLines, plik);
    }
    std::optional<DatedText> dated;
    if (o.Date) {
        dated = OnDate(plik, footnoteLines, *o.Date);
        plik = dated->View.Plik;
    }

    std::string out = "{\"catalogue\": ";
    AppendList(out, catalogue);
    out += ", \"lines\": [";
    for (std::size_t i = 0; i < plik.size(); ++i) {
        if (i) out += ", ";
        out.push_back('[');
        const TWiersz line = plik[i];
        for (std::size_t j = 0; j < line.size(); ++j) {
            if (j) out += ", ";
            const TTekst run = line[j];
            out += "{\"kind\": " + std::to_string(run.Kind) + ", \"text\": ";
            json::AppendString(out, Cp1250::ToUtf8(run.Text));
            out.push_back('}');
        }
        out.push_back(']');
    }
    out += "], \"main_lines\": ";
    AppendList(out, mainLines);
    out += ", \"footnote_lines\": ";
    AppendList(out, footnoteLines);
    out += ", \"messages\": ";
    AppendList(out, library.Sink.Messages);
    if (dated) AppendChanges(out, *dated);
    out += "}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

// The browser's save of a document, same bytes: the same renderer and writers, with the
// system colours taken as black (the text) on the style table's own background.
int Export(const std::vector<std::string>& args)
{
    const Options o = ParseOptions(args, Command::Export);
    if (o.Names.size() != 1) throw UsageError("export przyjmuje dokładnie jedną NAZWĘ");
    if (int(o.Html.has_value()) + int(o.Text.has_value()) + int(o.Pdf.has_value()) != 1)
        throw UsageError("export przyjmuje jedno z: --html PLIK, --txt PLIK, --pdf PLIK");
    Library library(o);
    // Nothing is written for a document the library does not hold: an unknown title would
    // otherwise read as another code, a missing journal entry as an empty file.
    library.CheckCodeTitle(o.Names[0]);
    const TDocumentId id = library.Resolve(o.Names[0]);
    TOpenedDocument doc = library.Open(id, o.Version);
    for (const std::string& m : doc.Messages) std::cerr << Cp1250::ToUtf8(m) << '\n';
    if (o.Date) {
        // The text on that day, under a line that says which day it is.
        const TDateView view = OnDate(doc.Plik, doc.FootnoteLines, *o.Date).View;
        doc.Plik = WithHeadLine(view.Plik, Cp1250::FromUtf8("Stan na " + o.Date->InWords()));
    }
    TStringList contents;
    TRVDocument view;
    view.FirstJumpNo = FirstMarkerJump;
    TAktywne aktywne;
    RenderLines(doc.Plik, view, contents, aktywne);

    const TRVStyle styles = DocumentStyleTable();
#if LEXORIA_CLI_FULL
    if (o.Pdf) {
        // The browser's pages on A4, text in black on white, titled with the document's title
        // as the catalogue writes it (a journal entry's reference).
        QPalette black;
        black.setColor(QPalette::Text, Qt::black);
        black.setColor(QPalette::Base, Qt::white);
        // Each marker's footnote at the foot of its page, as the browser's PDF has it.
        const std::vector<TStringList> notes = MarkerFootnotes(BuildFootnoteRanges(doc.FootnoteLines), aktywne);
        std::string reason;
        if (!SaveAsPdf(view, styles, black, A4Page(), *o.Pdf, Cp1250::ToQString(doc.Title), 0, -1, &reason, &notes))
            throw std::runtime_error("nie można zapisać \"" + o.Pdf->string() + "\": " + reason);
        return 0;
    }
    const ColorResolver black = [](TColor) { return std::uint32_t(0); };
    std::string reason;
    const bool saved = o.Html ? SaveAsHtml(view, styles, *o.Html, "Lexoria", "rvimg", true, black, &reason)
                              : SaveAsText(view, *o.Text, TextLineWidth, &reason);
#else
    // The HTML and PDF files are the helper's (HandOver); plain text is saved here.
    std::string reason;
    const bool saved = SaveAsText(view, *o.Text, TextLineWidth, &reason);
#endif
    if (!saved) throw std::runtime_error("nie można zapisać \"" + (o.Html ? *o.Html : *o.Text).string() + "\": " + reason);
    return 0;
}

int Find(const std::vector<std::string>& args)
{
    const Options o = ParseOptions(args, Command::Find);
    if (o.Names.size() != 2) throw UsageError("find przyjmuje NAZWĘ i ZAPYTANIE");
    Library library(o);
    const TOpenedDocument doc = library.Open(library.Resolve(o.Names[0]), o.Version);
    const TPlik plik = o.Date ? OnDate(doc.Plik, doc.FootnoteLines, *o.Date).View.Plik : doc.Plik;
    std::string query;
    std::vector<TMatch> matches;
    // A query that Windows-1250 cannot hold matches nothing.
    if (Utf8ToCp1250(SuperscriptsToCarets(o.Names[1]), query)) matches = FindMatches(TFoldedDocument(plik), query, o.WholeWords);
    std::string out = "{\"matches\": [";
    for (std::size_t i = 0; i < matches.size(); ++i) {
        if (i) out += ", ";
        out += "[" + std::to_string(matches[i].Line) + ", " + std::to_string(matches[i].Start) + ", " +
               std::to_string(matches[i].Length) + "]";
    }
    out += "]}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

// The references of a document that lead somewhere, as the browser draws them: where each
// lies (as find gives positions) and the line of the document it leads to.
int Links(const std::vector<std::string>& args)
{
    const Options o = ParseOptions(args, Command::Links);
    if (o.Names.size() != 1) throw UsageError("links przyjmuje dokładnie jedną NAZWĘ");
    Library library(o);
    const TDocumentId id = library.Resolve(o.Names[0]);
    const TPlik plik = library.Open(id, o.Version).Plik;
    // The other codes are read only when a reference names them, once each.
    std::map<int, std::optional<std::pair<TPlik, TArticleIndex>>> others;
    const auto indexOf = [&](int code) -> const TArticleIndex* {
        auto [at, fresh] = others.try_emplace(code);
        if (fresh) {
            const TDocumentId other = TDocumentId::ForCode(code);
            if (library.Data->Holds(other)) {
                TPlik text = library.Data->Open(other).Plik;
                TArticleIndex index(text);
                at->second.emplace(std::move(text), std::move(index));
            }
        }
        return at->second ? &at->second->second : nullptr;
    };
    const auto journals = [&](const TJournalAddress& address) -> std::optional<TDocumentId> {
        const std::optional<TDocumentId> held = library.Data->ResolveAddress(address);
        if (held && *held == id) return std::nullopt; // the document itself
        return held;
    };
    // Other acts named by their date and title, read once each.
    std::map<TDocumentId, std::optional<std::pair<TPlik, TArticleIndex>>> acts;
    const auto cited = [&](std::string_view date, std::string_view after) -> std::optional<TCitedAct> {
        const std::optional<TDocumentId> act = library.Data->ActCited(date, after);
        if (!act || *act == id) return std::nullopt;
        if (act->IsCode()) {
            const TArticleIndex* index = indexOf(act->Code);
            if (!index) return std::nullopt;
            return TCitedAct{*act, index};
        }
        auto [at, fresh] = acts.try_emplace(*act);
        if (fresh) {
            TPlik text = library.Data->Open(*act).Plik;
            TArticleIndex index(text);
            at->second.emplace(std::move(text), std::move(index));
        }
        return TCitedAct{*act, &at->second->second};
    };
    const std::vector<TTextLink> links =
        FindLinks(plik, TArticleIndex(plik), indexOf, id.IsCode() ? id.Code : -1, journals, cited);
    const std::string own = Cp1250ToUtf8(library.Name(id));
    std::map<int, std::string> titles;
    std::string out = "{\"links\": [";
    for (std::size_t i = 0; i < links.size(); ++i) {
        const TTextLink& l = links[i];
        if (i) out += ", ";
        out += "{\"line\": " + std::to_string(l.Line) + ", \"start\": " + std::to_string(l.Start) +
               ", \"length\": " + std::to_string(l.Length) + ", \"document\": ";
        if (l.Code == JournalLink)
            json::AppendString(out, Cp1250ToUtf8(library.Name(l.Document)));
        else if (l.Code < 0)
            json::AppendString(out, own);
        else {
            auto [title, fresh] = titles.try_emplace(l.Code);
            if (fresh) title->second = Cp1250ToUtf8(library.Name(TDocumentId::ForCode(l.Code)));
            json::AppendString(out, title->second);
        }
        out += ", \"target\": " + std::to_string(l.Target) + "}";
    }
    out += "]}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

int Goto(const std::vector<std::string>& args)
{
    const Options o = ParseOptions(args, Command::Goto);
    if (o.Names.size() != 1) throw UsageError("goto przyjmuje dokładnie jeden ADRES");
    // What is no address at all is said before the library is looked for; a CODE only the
    // library may know is read again with its titles.
    if (const TAddressResult alone = ParseAddress(o.Names[0]); !alone.Address && !alone.Error.starts_with("Nie znam kodeksu"))
        throw NotFound(alone.Error);
    Library library(o);
    std::vector<std::string> acts;
    for (const TOtherAct& act : library.Data->OtherActs()) acts.push_back(act.Title);
    const TAddressResult parsed = ParseAddress(o.Names[0], acts);
    if (!parsed.Address) throw NotFound(parsed.Error);
    const TAddress& address = *parsed.Address;
    // CODE in the address wins over --in.
    TDocumentId id;
    if (!address.Code.empty()) {
        const auto held = library.Data->Resolve(address.Code, TitleMatch::AnyCase);
        if (!held) throw NotFound(NotInLibraryMessage(address.Code));
        id = *held;
    } else if (o.In) {
        id = library.Resolve(*o.In);
    } else {
        throw NotFound("Adres nie wskazuje kodeksu, a nie podano --in NAZWA");
    }
    const std::string name = library.Name(id);
    const TOpenedDocument doc = library.Open(id, o.Version);
    TPlik plik = doc.Plik;
    if (o.Date) {
        const DatedText dated = OnDate(doc.Plik, doc.FootnoteLines, *o.Date);
        plik = dated.View.Plik;
        // A unit not in force on that day is said to be so, with the day it comes into force.
        if (!FindArticle(plik, address))
            if (const std::optional<std::size_t> stored = FindArticle(doc.Plik, address))
                for (const TWordingChange& c : dated.Wordings.Changes())
                    if (c.FirstLine <= *stored && *stored <= c.LastLine && c.Date)
                        throw NotFound("art. " + address.Shown + " (" + Cp1250ToUtf8(name) + ") " + c.Remark(*o.Date) +
                                       "; stan na " + o.Date->InWords());
    }
    const std::optional<std::size_t> line = FindArticle(plik, address);
    if (!line) throw NotFound(NoArticleMessage(address, name));
    std::string out = "{\"document\": ";
    json::AppendString(out, Cp1250ToUtf8(name));
    out += ", \"line\": " + std::to_string(*line) + ", \"text\": ";
    json::AppendString(out, Cp1250ToUtf8(LineText(plik[*line])));
    out += "}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

// The versions of an act the user imported, newest first.
int VersionsOf(const std::vector<std::string>& args)
{
    const Options o = ParseOptions(args, Command::Versions);
    if (o.Names.size() != 1) throw UsageError("versions przyjmuje dokładnie jedną NAZWĘ");
    Library library(o);
    const TDocumentId id = library.Resolve(o.Names[0]);
    std::string out = "{\"document\": ";
    json::AppendString(out, Cp1250ToUtf8(library.Name(id)));
    out += ", \"versions\": [";
    const std::vector<TVersionInfo> versions = library.Data->Versions(id);
    for (std::size_t i = 0; i < versions.size(); ++i) {
        const TVersionInfo& v = versions[i];
        if (i) out += ", ";
        out += "{\"id\": ";
        json::AppendString(out, v.Id);
        out += ", \"layout\": ";
        json::AppendString(out, std::string(1, v.Layout));
        out += ", \"source\": ";
        json::AppendString(out, v.Source);
        out += ", \"legal_state\": ";
        if (v.LegalState.empty())
            out += "null";
        else
            json::AppendString(out, v.LegalState);
        out += ", \"articles\": " + std::to_string(v.Articles) + "}";
    }
    out += "]}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

// The units that differ between two versions of a document, in document order, with the word
// ops of each changed one; ADDRESS narrows them to one article or paragraph.
int Diff(const std::vector<std::string>& args)
{
    const Options o = ParseOptions(args, Command::Diff);
    if (o.Names.empty() || o.Names.size() > 2) throw UsageError("diff przyjmuje NAZWĘ i najwyżej jeden ADRES");
    if (!o.From || !o.To) throw UsageError("diff wymaga --from W i --to W");
    std::optional<TAddress> address;
    if (o.Names.size() == 2) {
        const TAddressResult parsed = ParseAddress(o.Names[1]);
        if (!parsed.Address) throw NotFound(parsed.Error);
        address = parsed.Address;
    }
    Library library(o);
    const TDocumentId id = library.Resolve(o.Names[0]);
    const std::string title = library.Name(id);
    // A CODE in the address names the document compared, or none: never another one.
    if (address && !address->Code.empty())
        if (const auto named = library.Data->Resolve(address->Code, TitleMatch::AnyCase); !named || *named != id)
            throw NotFound("Adres wskazuje inny akt ni\xC5\xBC " + Cp1250ToUtf8(title) + ": " + address->CodeText);
    std::vector<TUnit> from = SplitUnits(library.Open(id, *o.From).Plik), to = SplitUnits(library.Open(id, *o.To).Plik);
    if (address) {
        from = UnitsOf(std::move(from), address->Label, address->Paragraph);
        to = UnitsOf(std::move(to), address->Label, address->Paragraph);
        if (from.empty() && to.empty()) throw NotFound(NoArticleMessage(*address, title));
    }
    std::string out = "{\"document\": ";
    json::AppendString(out, Cp1250ToUtf8(title));
    out += ", \"from\": ";
    json::AppendString(out, *o.From);
    out += ", \"to\": ";
    json::AppendString(out, *o.To);
    out += ", \"units\": [";
    const std::vector<TUnitChange> changes = DiffUnits(from, to);
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const TUnitChange& c = changes[i];
        if (i) out += ", ";
        out += "{\"label\": ";
        json::AppendString(out, c.Label);
        out += ", \"change\": \"" + std::string(ChangeName(c.Change)) + "\"";
        if (c.Change == UnitChangeKind::Changed) {
            out += ", \"ops\": [";
            for (std::size_t k = 0; k < c.Ops.size(); ++k) {
                if (k) out += ", ";
                out += "[\"" + std::string(1, char(c.Ops[k].Kind)) + "\", ";
                json::AppendString(out, Cp1250ToUtf8(c.Ops[k].Text));
                out.push_back(']');
            }
            out.push_back(']');
        }
        out.push_back('}');
    }
    out += "]}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

// Brings the index up to date and says what was done.
std::string RefreshIndex(LibrarySearch& search, bool rebuild)
{
    const bool terminal = isatty(2);
    const TIndexReport report = search.Refresh(rebuild, [&](int percent) {
        if (terminal) std::cerr << "\rIndeksowanie: " << percent << "%" << std::flush;
    });
    if (!report.Built) return "Indeks jest aktualny";
    if (terminal) std::cerr << '\n';
    const char* why = rebuild ? "na żądanie" : report.Before == IndexState::Missing ? "nie było indeksu"
                                             : report.Before == IndexState::Damaged ? "indeks był uszkodzony"
                                                                                    : "dane się zmieniły";
    char figures[64];
    std::snprintf(figures, sizeof figures, "%.1f s", report.Seconds);
    return std::string("Zbudowano indeks (") + why + "): " + std::to_string(report.Documents) + " dokumentów, " + figures;
}

int Index(const std::vector<std::string>& args)
{
    const Options o = ParseOptions(args, Command::Index);
    if (!o.Names.empty()) throw UsageError("index nie przyjmuje NAZWY");
    Library library(o);
    if (o.Index) RemoveStaleIndexTemporaries(*o.Index); // the default one is tidied at every start
    LibrarySearch search(*library.Data, o.Index.value_or(fs::path()));
    std::cerr << RefreshIndex(search, o.Rebuild) << ": " << search.IndexPath().string() << '\n';
    return 0;
}

int Search(const std::vector<std::string>& args)
{
    const Options o = ParseOptions(args, Command::Search);
    if (o.Names.size() != 1) throw UsageError("search przyjmuje dokładnie jedno ZAPYTANIE");
    TQuery query = ParseQuery(o.Names[0]);
    if (!query.Error.empty()) throw NotFound(query.Error + "\n" + query.Reason);
    query.Exact = o.Exact;
    Library library(o);
    std::string only;
    if (o.Version && !o.In) throw UsageError("--version w search wymaga --in NAZWA");
    if (o.In) {
        const TDocumentId id = library.Resolve(*o.In);
        only = library.Name(id);
        // The index holds the newest version of each act, the one shown.
        if (o.Version && !library.VersionFile(id, *o.Version).empty())
            throw NotFound("wyszukiwanie obejmuje tylko najnowszą wersję aktu; " + *o.Version +
                           " nie jest nią (szukaj w niej: find --version " + *o.Version + ")");
    }
    if (o.Index) RemoveStaleIndexTemporaries(*o.Index);
    LibrarySearch search(*library.Data, o.Index.value_or(fs::path()));
    try {
        RefreshIndex(search, false);
    } catch (const NotAnIndexError&) {
        throw; // a file of the user's: refused, never replaced
    } catch (const std::exception& e) {
        // An index that cannot be written or read now (a full disk, locked by another
        // program): the search answers from an index built in memory, and says so.
        std::cerr << "lexoria-cli: indeks niedostępny (" << e.what() << "), wyszukiwanie w pamięci\n";
    }
    const TSearchAnswer answer =
        search.Search(query, o.In ? SearchScope::Document : SearchScope::Library, only, 0, o.Limit, o.OlderVersions);
    if (answer.WithoutForms) std::cerr << "lexoria-cli: Wyszukiwanie bez odmiany: brak słownika języka polskiego\n";
    const TSearchResults& results = answer.Results;
    std::string out = "{\"total\": " + std::to_string(results.Total) + ", \"results\": [";
    for (std::size_t i = 0; i < results.Hits.size(); ++i) {
        const TSearchHit& h = results.Hits[i];
        if (i) out += ", ";
        out += "{\"document\": ";
        json::AppendString(out, h.DocumentTitle);
        out += std::string(", \"kind\": ") + (h.Kind == ProvisionKind::Footnote ? "\"footnote\"" : "\"provision\"");
        out += ", \"label\": ";
        json::AppendString(out, h.Label);
        out += ", \"line\": " + std::to_string(h.Line) + ", \"footnote\": ";
        out += h.Kind == ProvisionKind::Footnote ? std::to_string(h.Footnote) : "null";
        out += ", \"snippet\": ";
        json::AppendString(out, h.Snippet);
        if (o.OlderVersions) {
            // Which version the hit is in: null for the one shown.
            out += ", \"version\": ";
            if (h.Version.empty())
                out += "null";
            else
                json::AppendString(out, h.Version);
        }
        out += "}";
    }
    out += "]}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

// Sources: every .txt file under the folder, in path order, converted to Windows-1250.
// Output: the program's layout, the dictionary beside the data folder "Lexoria", written
// aside first and swapped in whole, so a failed pack leaves the folder as it was.
int PackLibrary(const std::vector<std::string>& args)
{
    if (args.size() != 2) throw UsageError("pack przyjmuje FOLDER_ŹRÓDEŁ i FOLDER_WYNIKU");
    const fs::path sourceDir = args[0], outputDir = args[1];
    if (!fs::is_directory(sourceDir)) throw UsageError("nie ma folderu " + sourceDir.string());
    std::error_code ec;
    if (fs::exists(outputDir, ec) && !fs::is_directory(outputDir, ec))
        throw NotFound("nie można zapisać biblioteki w \"" + outputDir.string() + "\": to nie jest folder");

    const std::vector<TSourceFile> sources = ReadSources(sourceDir);
    if (sources.empty())
        throw NotFound(sourceDir.string() + ": nie ma tu żadnego pliku .txt, więc nie ma czego spakować");
    const TPackedLibrary library = Pack(sources);

    TLibraryLock lock(outputDir);
    lock.Lock([](const std::string& message) { std::cerr << "lexoria-cli: " << message << '\n'; });
    InstallPackedLibrary(library, outputDir);
    std::cerr << "Spakowano dokumentów: " << library.Documents << ", wierszy: " << library.Lines << ", słów: "
              << library.Words << " do " << outputDir.string() << '\n';
    return 0;
}

// Warnings of a conversion, as "FILE: s. N: text".
void PrintWarnings(const fs::path& file, const std::vector<TImportWarning>& warnings)
{
    for (const TImportWarning& w : warnings)
        std::cerr << file.string() << ": " << (w.Page > 0 ? "s. " + std::to_string(w.Page) + ": " : std::string()) << w.Text
                  << '\n';
}

// The PDF tools' time limit: a value of LEXORIA_PDF_TIME_LIMIT that cannot be read is a
// usage error here, not the default in silence.
TPdfTimeLimit PdfTimeLimit()
{
    std::string error;
    const TPdfTimeLimit limit = PdfTimeLimitFromEnvironment(&error);
    if (!error.empty()) throw UsageError(error);
    return limit;
}

// The act of an official PDF as the source markup that pack reads.
int Convert(const std::vector<std::string>& args)
{
    const bool marked = !args.empty() && args[0] == "--";
    if (args.size() != (marked ? 2u : 1u) || (!marked && args[0].rfind("--", 0) == 0))
        throw UsageError("convert przyjmuje dokładnie jeden PLIK.pdf");
    const fs::path file = args.back();
    SortedFileWordList words;
    ActConversion conversion(words);
    const TPdfText text = ReadPdfWords(file, {}, {}, PdfTimeLimit(), [&](TPdfPage&& page) { conversion.AddPage(page); });
    if (!text.Error.empty()) throw NotFound(file.string() + ": " + text.Error);
    const TConvertedAct act = conversion.Finish();
    PrintWarnings(file, act.Warnings);
    if (!act.Error.empty()) throw NotFound(file.string() + ": " + act.Error);
    std::fwrite(act.Markup.data(), 1, act.Markup.size(), stdout);
    return 0;
}

// The files into the user's library (DIR, or the user's own), then what was imported as JSON;
// before: fields printed first ("\"eli\": ..., ").
int ImportAndPrint(fs::path folder, const std::vector<fs::path>& files, bool replace, const std::string& before,
                   std::function<std::string(const TImportedAct&)> refuse = {})
{
    const TPdfTimeLimit limit = PdfTimeLimit();
    if (folder.empty()) folder = UserLibraryFolder();
    if (folder.empty()) throw NotFound("nie wiadomo, gdzie jest folder użytkownika: podaj --library FOLDER");
    SortedFileWordList words;
    const bool terminal = isatty(2);
    TImportProgress progress;
    progress.TimeLimit = limit;
    progress.Refuse = std::move(refuse);
    progress.Pages = [&](std::size_t file, int page, int pages) {
        if (terminal) std::cerr << "\r" << files[file].filename().string() << ": " << page << "/" << pages << std::flush;
    };
    progress.Waiting = [&](const std::string& message) { std::cerr << (terminal ? "\n" : "") << "lexoria-cli: " << message << '\n'; };
    std::vector<TImportedAct> acts;
    try {
        acts = ImportActs(folder, files, LocateSampleSources(ProgramFolder()), words, progress, replace);
    } catch (const ImportError& e) {
        if (terminal) std::cerr << '\n';
        throw NotFound(e.what());
    }
    if (terminal) std::cerr << '\n';
    std::string out = "{" + before + "\"library\": ";
    json::AppendString(out, folder.string());
    out += ", \"imported\": [";
    for (std::size_t i = 0; i < acts.size(); ++i) {
        const TImportedAct& a = acts[i];
        PrintWarnings(a.File, a.Warnings);
        if (i) out += ", ";
        out += "{\"file\": ";
        json::AppendString(out, a.File.string());
        out += ", \"document\": ";
        json::AppendString(out, a.Document);
        out += ", \"title\": ";
        json::AppendString(out, a.Title);
        out += ", \"pages\": " + std::to_string(a.Pages) + ", \"articles\": " + std::to_string(a.Articles) +
               ", \"footnotes\": " + std::to_string(a.Footnotes) + ", \"margin_notes\": " + std::to_string(a.MarginNotes) +
               ", \"warnings\": " + std::to_string(a.Warnings.size()) + ", \"layout\": ";
        json::AppendString(out, a.Layout);
        if (!a.TextAddress.empty()) {
            out += ", \"text_address\": ";
            json::AppendString(out, a.TextAddress);
        }
        out += std::string(", \"replaced\": ") + (a.Replaced ? "true" : "false") + ", \"version\": ";
        json::AppendString(out, a.Version.Id);
        out += "}";
    }
    out += "]}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

// Official PDFs into the user's own library.
int Import(const std::vector<std::string>& args)
{
    fs::path folder;
    std::vector<fs::path> files;
    bool replace = false;
    bool options = true; // after "--", every argument is a file
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (!options) {
            files.emplace_back(args[i]);
        } else if (args[i] == "--") {
            options = false;
        } else if (args[i] == "--library") {
            if (i + 1 >= args.size()) throw UsageError("--library wymaga wartości");
            folder = args[++i];
        } else if (args[i] == "--replace") {
            replace = true;
        } else if (args[i].rfind("--", 0) == 0) {
            throw UsageError("nieznana opcja " + args[i]);
        } else {
            files.emplace_back(args[i]);
        }
    }
    if (files.empty()) throw UsageError("import przyjmuje co najmniej jeden PLIK.pdf");
    return ImportAndPrint(folder, files, replace, {});
}

// One version of an imported act, or the whole act, out of the user's library.
int Remove(const std::vector<std::string>& args)
{
    fs::path folder;
    std::string version;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--library" || a == "--version") {
            if (i + 1 >= args.size() || args[i + 1].empty()) throw UsageError(a + " wymaga wartości");
            if (a == "--library")
                folder = args[++i];
            else
                version = args[++i];
        } else if (a.rfind("--", 0) == 0) {
            throw UsageError("nieznana opcja " + a);
        } else {
            names.push_back(a);
        }
    }
    if (names.size() != 1) throw UsageError("remove przyjmuje dokładnie jedną NAZWĘ");
    if (folder.empty()) folder = UserLibraryFolder();
    if (folder.empty()) throw NotFound("nie wiadomo, gdzie jest folder użytkownika: podaj --library FOLDER");
    if (!HoldsLibrary(folder / DataFolderName / ""))
        throw NotFound("nie znaleziono biblioteki; szukano w:\n  " + (folder / DataFolderName).string());
    // The act as the library names it, whatever name it was given by.
    std::string document;
    {
        SilentSink silent;
        const TLibrary library(folder / DataFolderName / "", folder / DictionaryFileName, silent);
        std::string name;
        std::optional<TDocumentId> id;
        if (Utf8ToCp1250(names[0], name)) id = library.Resolve(name);
        if (!id) throw NotFound("Nie ma w bibliotece: " + names[0]);
        document = id->IsCode() ? Cp1250ToUtf8(library.Title(*id)) : id->JournalName();
    }
    TImportProgress progress;
    progress.Waiting = [](const std::string& message) { std::cerr << "lexoria-cli: " << message << '\n'; };
    TRemovedVersions removed;
    try {
        removed = RemoveVersions(folder, document, version, LocateSampleSources(ProgramFolder()), progress);
    } catch (const ImportError& e) {
        throw NotFound(e.what());
    } catch (const NoVersionError& e) {
        throw NotFound(e.what());
    }
    std::string out = "{\"library\": ";
    json::AppendString(out, folder.string());
    out += ", \"document\": ";
    json::AppendString(out, removed.Document);
    out += ", \"removed\": [";
    for (std::size_t i = 0; i < removed.Removed.size(); ++i) {
        if (i) out += ", ";
        json::AppendString(out, removed.Removed[i]);
    }
    out += "], \"shown\": ";
    if (removed.Shown.empty())
        out += "null";
    else
        json::AppendString(out, removed.Shown);
    out += "}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

#if LEXORIA_CLI_FULL
// A count given on the command line: digits only, within what the database takes.
int CountOption(const std::string& option, const std::string& n)
{
    if (n.empty() || n.size() > 9 || n.find_first_not_of("0123456789") != std::string::npos)
        throw UsageError(option + " wymaga liczby całkowitej, 0 lub większej");
    return std::stoi(n);
}

// A failure of the database (or of reaching it): its reason on stderr, exit 1.
class OnlineFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// --eli-url: where the database's interface is, for tests and mirrors.
QUrl EliUrlOption(const std::string& value)
{
    const QUrl url(QString::fromStdString(value));
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) || url.host().isEmpty())
        throw UsageError("--eli-url wymaga adresu http(s)://SERWER/...");
    return url;
}

// The acts of the official database whose titles hold the words, a page of them, in the
// database's order, with those the library already holds marked.
int OnlineSearch(const std::vector<std::string>& args)
{
    TEliSettings settings = TEliSettings::FromEnvironment();
    std::optional<fs::path> data;
    std::vector<std::string> words;
    std::optional<int> year, limit, offset;
    std::string type;
    bool inForce = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) throw UsageError(a + " wymaga wartości");
            return args[++i];
        };
        if (a == "--eli-url") {
            settings.Base = EliUrlOption(value());
        } else if (a == "--data") {
            data = fs::path(value());
        } else if (a == "--type") {
            const std::string t = value();
            if (t == "ustawa") type = "Ustawa";
            else if (t == "rozporządzenie") type = "Rozporządzenie";
            else if (t == "obwieszczenie") type = "Obwieszczenie";
            else throw UsageError("--type przyjmuje: ustawa, rozporządzenie, obwieszczenie");
        } else if (a == "--in-force") {
            inForce = true;
        } else if (a == "--year") {
            year = CountOption(a, value());
        } else if (a == "--limit") {
            limit = CountOption(a, value());
        } else if (a == "--offset") {
            offset = CountOption(a, value());
        } else if (a.rfind("--", 0) == 0) {
            throw UsageError("nieznana opcja " + a);
        } else {
            words.push_back(a);
        }
    }
    if (words.empty()) throw UsageError("online search wymaga SŁÓW tytułu");
    TEliSearch search;
    for (const std::string& w : words) search.Title += (search.Title.empty() ? "" : " ") + w;
    search.Type = type;
    search.InForce = inForce;
    search.Year = year;
    search.Limit = limit;
    search.Offset = offset;
    const QUrlQuery query = SearchQuery(search);

    // What is held is told by the library; without one found, nothing is held.
    std::unique_ptr<Library> library;
    try {
        Options o;
        o.Data = data;
        library = std::make_unique<Library>(o, false);
    } catch (const NotFound&) {
        if (data) throw; // a folder named on the command line must be a library
    }

    TEliClient client(settings);
    const TEliReply reply = client.GetAndWait(QStringLiteral("/acts/search"), query);
    if (!reply.Ok()) throw OnlineFailure(reply.Message);
    std::string why;
    const std::optional<TEliSearchPage> page = ReadSearchPage(reply.Body, why);
    if (!page) throw OnlineFailure("Baza aktów prawnych odpowiedziała niezgodnie z oczekiwaniem: " + why);

    auto field = [](std::string& out, const char* name, const std::string& value) {
        out += "\"";
        out += name;
        out += "\": ";
        if (value.empty())
            out += "null";
        else
            json::AppendString(out, value);
    };
    std::string out = "{\"total\": " + std::to_string(page->Total) + ", \"results\": [";
    for (std::size_t i = 0; i < page->Acts.size(); ++i) {
        const TEliAct& act = page->Acts[i];
        bool held = false;
        if (library && act.Publisher == "DU" && act.Year && act.Position) {
            TJournalAddress address{*act.Year, act.Volume ? *act.Volume : -1, *act.Position};
            if (address.Year >= FirstYearWithoutIssues) address.Number = 0;
            held = library->Data->ResolveAddress(address).has_value();
        }
        if (i) out += ", ";
        out += "{";
        field(out, "address", act.Address);
        out += ", ";
        field(out, "eli", act.Eli);
        out += ", ";
        field(out, "title", act.Title);
        out += ", ";
        field(out, "type", act.Type);
        out += ", ";
        field(out, "status", act.Status);
        out += ", ";
        field(out, "date", act.Promulgation);
        out += std::string(", \"held\": ") + (held ? "true" : "false") + "}";
    }
    out += "]}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

// Downloads an act's most current text and imports it: the Chancellery's U file of the act
// when it has one, else the newest official consolidated text (by year and position, whatever
// order the record lists them in), else the text as announced; --layout picks one of them.
int OnlineGet(const std::vector<std::string>& args)
{
    TEliSettings settings = TEliSettings::FromEnvironment();
    fs::path folder;
    EliLayout layout = EliLayout::Automatic;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) throw UsageError(a + " wymaga wartości");
            return args[++i];
        };
        if (a == "--eli-url") settings.Base = EliUrlOption(value());
        else if (a == "--library") folder = value();
        else if (a == "--layout") {
            const std::string letter = value();
            const std::optional<EliLayout> chosen = letter.empty() ? std::nullopt : ReadEliLayout(letter);
            if (!chosen) throw UsageError("--layout przyjmuje: U, T, O");
            layout = *chosen;
        } else if (a.rfind("--", 0) == 0) throw UsageError("nieznana opcja " + a);
        else names.push_back(a);
    }
    if (names.size() != 1) throw UsageError("online get przyjmuje dokładnie jeden ADRES");
    std::string cp1250;
    std::optional<TJournalAddress> address;
    if (Utf8ToCp1250(names[0], cp1250)) address = ParseJournalAddress(cp1250);
    if (!address) throw UsageError("to nie jest adres w Dzienniku Ustaw: " + names[0]);
    const fs::path downloads = DownloadsFolder();
    if (downloads.empty()) throw NotFound("nie wiadomo, gdzie jest folder pamięci podręcznej (XDG_CACHE_HOME, HOME)");

    TEliClient client(settings);
    TEliDownload download(client);
    const TEliDownloaded got = download.StartAndWait({address->Year, address->Position}, layout, downloads, names[0]);
    if (!got.Ok) throw OnlineFailure(got.Message);

    const auto refuse = [&](const TImportedAct& act) { return WrongAct(act, got, names[0]); };
    std::string before = "\"eli\": ";
    json::AppendString(before, "DU/" + std::to_string(got.From.Year) + "/" + std::to_string(got.From.Position));
    before += ", \"text\": ";
    json::AppendString(before, got.Type);
    before += ", \"download\": ";
    json::AppendString(before, got.File.string());
    before += ", ";
    return ImportAndPrint(folder, {got.File}, false, before, refuse);
}

// The texts of the library that the names mean (all of them without names); a name that
// means none of them ends the command.
std::vector<THeldText> ChosenTexts(const fs::path& folder, const std::vector<std::string>& names)
{
    const std::vector<THeldText> held = HeldTexts(folder);
    if (names.empty()) return held;
    std::vector<THeldText> chosen;
    for (const std::string& name : names) {
        const int code = CodeOfActTitle(name);
        std::optional<TJournalAddress> address;
        if (std::string cp1250; Utf8ToCp1250(name, cp1250)) address = ParseJournalAddress(cp1250);
        bool found = false;
        for (const THeldText& h : held) {
            const bool same = h.Document == name || (code >= 0 && CodeOfActTitle(h.Document) == code) ||
                              (address && address->Year == h.Base.Year && address->Position == h.Base.Position);
            if (!same) continue;
            found = true;
            if (std::none_of(chosen.begin(), chosen.end(), [&](const THeldText& c) { return c.Document == h.Document; }))
                chosen.push_back(h);
        }
        if (!found) throw NotFound("w bibliotece \"" + folder.string() + "\" nie ma zaimportowanego tekstu aktu " + name);
    }
    return chosen;
}

void AppendTextState(std::string& out, const TEliTextState& state)
{
    const auto field = [&](const char* name, const std::string& value) {
        out += std::string("\"") + name + "\": ";
        if (value.empty()) out += "null";
        else json::AppendString(out, value);
    };
    out += "{";
    field("text", state.Layout);
    out += ", ";
    field("eli", state.Eli);
    out += ", ";
    field("legal_state", state.LegalState);
    out += "}";
}

// Whether the acts the library holds are current: for each, a newer text than ours and the
// amending acts published after our text's legal state.
struct TCheckOptions {
    TEliSettings Settings = TEliSettings::FromEnvironment();
    fs::path Folder;
    std::vector<THeldText> Held;
};

TCheckOptions ReadCheckOptions(const std::vector<std::string>& args)
{
    TCheckOptions o;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) throw UsageError(a + " wymaga wartości");
            return args[++i];
        };
        if (a == "--eli-url") o.Settings.Base = EliUrlOption(value());
        else if (a == "--library") o.Folder = value();
        else if (a.rfind("--", 0) == 0) throw UsageError("nieznana opcja " + a);
        else names.push_back(a);
    }
    if (o.Folder.empty()) o.Folder = UserLibraryFolder();
    if (o.Folder.empty()) throw NotFound("nie wiadomo, gdzie jest biblioteka użytkownika (XDG_DATA_HOME, HOME)");
    o.Held = ChosenTexts(o.Folder, names);
    return o;
}

// Whether the acts the library holds are current: for each, a newer text than ours and the
// amending acts published after our text's legal state.
int OnlineCheck(const std::vector<std::string>& args)
{
    const TCheckOptions options = ReadCheckOptions(args);
    const TEliSettings& settings = options.Settings;
    const std::vector<THeldText>& held = options.Held;

    TEliClient client(settings);
    TEliCheck check(client, DownloadsFolder());
    const TEliCheckResult result = check.StartAndWait(held);
    if (!result.Ok) throw OnlineFailure(result.Message);

    const auto field = [](std::string& out, const char* name, const std::string& value) {
        out += std::string("\"") + name + "\": ";
        if (value.empty()) out += "null";
        else json::AppendString(out, value);
    };
    std::string out = "{\"acts\": [";
    for (std::size_t i = 0; i < result.Acts.size(); ++i) {
        const TEliChecked& act = result.Acts[i];
        if (i) out += ", ";
        out += "{";
        field(out, "document", act.Held.Document);
        out += ", \"ours\": ";
        AppendTextState(out, act.Ours);
        out += ", \"newer\": ";
        if (act.Newer) AppendTextState(out, *act.Newer);
        else out += "null";
        out += ", \"amendments\": [";
        for (std::size_t j = 0; j < act.Amendments.size(); ++j) {
            const TEliAmendment& a = act.Amendments[j];
            if (j) out += ", ";
            out += "{";
            field(out, "address", a.Address);
            out += ", ";
            field(out, "title", a.Title);
            out += ", ";
            field(out, "promulgation", a.Promulgation);
            out += ", ";
            field(out, "in_force_from", a.InForceFrom);
            out += "}";
        }
        out += "]}";
    }
    out += "]}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

// The check, then what it found downloaded and imported: each newer text as a new version
// beside ours, each amending act as announced, as a journal entry. Nothing is imported unless
// every download succeeded.
int OnlineUpdate(const std::vector<std::string>& args)
{
    const TCheckOptions options = ReadCheckOptions(args);
    const fs::path downloads = DownloadsFolder();
    if (downloads.empty()) throw NotFound("nie wiadomo, gdzie jest folder pamięci podręcznej (XDG_CACHE_HOME, HOME)");
    TEliClient client(options.Settings);
    TEliCheck check(client, downloads);
    const TEliCheckResult checked = check.StartAndWait(options.Held);
    if (!checked.Ok) throw OnlineFailure(checked.Message);
    TEliUpdate update(client, downloads);
    const TEliUpdateResult got = update.StartAndWait(UpdatePlan(checked, HeldTexts(options.Folder)));
    if (!got.Ok) throw OnlineFailure(got.Message + "; nic nie zaimportowano");

    std::string before = "\"downloaded\": [";
    std::vector<fs::path> files;
    for (std::size_t i = 0; i < got.Files.size(); ++i) {
        const TEliDownloaded& d = got.Files[i];
        if (i) before += ", ";
        before += "{\"eli\": ";
        json::AppendString(before, "DU/" + std::to_string(d.From.Year) + "/" + std::to_string(d.From.Position));
        before += ", \"text\": ";
        json::AppendString(before, d.Type);
        before += ", \"download\": ";
        json::AppendString(before, d.File.string());
        before += "}";
        files.push_back(d.File);
    }
    before += "], ";
    if (files.empty()) {
        std::string out = "{" + before + "\"library\": ";
        json::AppendString(out, options.Folder.string());
        out += ", \"imported\": []}\n";
        std::fwrite(out.data(), 1, out.size(), stdout);
        return 0;
    }
    const auto refuse = [&](const TImportedAct& act) { return TEliUpdate::WrongFile(act, got); };
    return ImportAndPrint(options.Folder, files, false, before, refuse);
}

int Online(const std::vector<std::string>& args)
{
    if (args.empty()) throw UsageError("online wymaga polecenia: search, get, check albo update");
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "search") return OnlineSearch(rest);
    if (args[0] == "get") return OnlineGet(rest);
    if (args[0] == "check") return OnlineCheck(rest);
    if (args[0] == "update") return OnlineUpdate(rest);
    throw UsageError("nieznane polecenie online " + args[0]);
}
#endif

// The system's refusal of a file operation, in Polish: what was being done, to which file, and
// why. The library's own text ("filesystem error: cannot create directories: Not a
// directory [out]") names the operation in English before the reason.
std::string FilesystemMessage(const fs::filesystem_error& e)
{
    static const std::pair<const char*, const char*> Operations[] = {
        {"cannot create director", "nie można utworzyć folderu"},
        {"cannot rename", "nie można przenieść"},
        {"cannot remove", "nie można usunąć"},
        {"cannot copy", "nie można skopiować"},
        {"cannot open director", "nie można otworzyć folderu"},
        {"directory iterator", "nie można odczytać folderu"},
        {"cannot create symlink", "nie można utworzyć dowiązania"},
        {"cannot set permissions", "nie można zmienić uprawnień"},
        {"cannot get file size", "nie można odczytać rozmiaru pliku"},
        {"cannot resize", "nie można zmienić rozmiaru pliku"},
    };
    const std::string what = e.what();
    std::string text = "operacja na pliku nie powiodła się";
    for (const auto& [english, polish] : Operations)
        if (what.find(english) != std::string::npos) {
            text = polish;
            break;
        }
    if (!e.path1().empty()) text += " \"" + e.path1().string() + "\"";
    if (!e.path2().empty()) text += " do \"" + e.path2().string() + "\"";
    std::string reason = SystemReason(e.code().value());
    // The reason reads on after a colon: no capital, no full stop.
    if (!reason.empty() && reason.back() == '.') reason.pop_back();
    if (reason.size() > 1 && std::isupper(std::uint8_t(reason[0]))) reason[0] = char(std::tolower(std::uint8_t(reason[0])));
    return text + ": " + reason;
}

#if !LEXORIA_CLI_FULL
// Drawing (an HTML file's marker pictures, a PDF's pages) needs Qt Gui, and the official
// database Qt Network, which together load some forty more shared libraries: those commands
// are done by a helper program, lexoria-cli-full, so that every other command starts without
// them. The helper is this program with them; it gets the command's arguments unchanged,
// after the folder of this program, and answers on the same standard streams with the same
// exit status (it replaces this process).
bool ForTheHelper(const std::string& command, const std::vector<std::string>& args)
{
    if (command == "online") return true;
    return command == "export" && std::any_of(args.begin(), args.end(), [](const std::string& a) {
               return a == "--html" || a == "--pdf";
           });
}

[[noreturn]] void HandOver(const std::string& command, const std::vector<std::string>& args)
{
    // Beside this program in the build tree; in its libexec folder when installed.
    const fs::path folder = ProgramFolder();
    const fs::path places[] = {folder / "lexoria-cli-full", folder / LEXORIA_LIBEXEC_FROM_BIN / "lexoria-cli-full"};
    std::error_code ec;
    for (const fs::path& helper : places) {
        if (!fs::is_regular_file(helper, ec)) continue;
        std::vector<std::string> strings = {helper.string(), folder.string(), command};
        strings.insert(strings.end(), args.begin(), args.end());
        std::vector<char*> pointers;
        for (std::string& s : strings) pointers.push_back(s.data());
        pointers.push_back(nullptr);
        execv(pointers[0], pointers.data());
        std::cerr << "lexoria-cli: nie można uruchomić " << helper.string() << ": " << SystemReason(errno) << '\n';
        std::exit(1);
    }
    std::cerr << "lexoria-cli: brak programu lexoria-cli-full; szukano w:\n  " << places[0].string() << "\n  "
              << places[1].lexically_normal().string() << '\n';
    std::exit(1);
}
#endif

} // namespace

int main(int argc, char** argv)
{
#if LEXORIA_CLI_FULL
    // Run by lexoria-cli (HandOver): its folder first, then the command as it was given.
    if (argc < 2) return 2;
    HandedFrom = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    // Laying out pages needs fonts, which only a Gui application has; it needs no display.
    const bool pages = std::find(args.begin(), args.end(), "--pdf") != args.end();
    if (pages && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app =
        pages ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
#else
    std::vector<std::string> args(argv + 1, argv + argc);
    QCoreApplication app(argc, argv);
#endif
    if (!args.empty() && args[0] == "--version") {
        std::cout << "lexoria-cli " << LEXORIA_VERSION << '\n';
        return 0;
    }
    // Help is asked for before or after a command alike.
    if (std::find(args.begin(), args.end(), "--help") != args.end() || (!args.empty() && args[0] == "-h")) {
        std::cout << Usage;
        return 0;
    }
    if (args.empty()) {
        std::cerr << Usage;
        return 2;
    }
    const std::string command = args[0];
    args.erase(args.begin());
#if !LEXORIA_CLI_FULL
    if (ForTheHelper(command, args)) HandOver(command, args);
#endif
    // What a killed writer left is finished or undone before anything is read.
    TidyAfterCrashes(DefaultIndexPath());
    try {
        if (command == "catalogue") return Catalogue(args);
        if (command == "dump") return Dump(args);
        if (command == "pack") return PackLibrary(args);
        if (command == "export") return Export(args);
        if (command == "find") return Find(args);
        if (command == "goto") return Goto(args);
        if (command == "diff") return Diff(args);
        if (command == "links") return Links(args);
        if (command == "versions") return VersionsOf(args);
        if (command == "index") return Index(args);
        if (command == "search") return Search(args);
        if (command == "convert") return Convert(args);
        if (command == "import") return Import(args);
        if (command == "remove") return Remove(args);
#if LEXORIA_CLI_FULL
        if (command == "online") return Online(args);
#endif
        throw UsageError("nieznane polecenie " + command);
    } catch (const PackError& e) {
        std::cerr << "lexoria-cli: " << Cp1250::ToUtf8(e.what()) << '\n';
        return 1;
#if LEXORIA_CLI_FULL
    } catch (const OnlineFailure& e) {
        std::cerr << "lexoria-cli: " << e.what() << '\n';
        return 1;
#endif
    } catch (const NotFound& e) {
        std::cerr << "lexoria-cli: " << e.what() << '\n';
        return 1;
    } catch (const UsageError& e) {
        std::cerr << "lexoria-cli: " << e.what() << '\n' << Usage;
        return 2;
    } catch (const PlatformError& e) {
        std::cerr << "lexoria-cli: " << e.Polish() << '\n';
        return 1;
    } catch (const fs::filesystem_error& e) {
        std::cerr << "lexoria-cli: " << FilesystemMessage(e) << '\n';
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "lexoria-cli: " << e.what() << '\n';
        return 1;
    }
}
