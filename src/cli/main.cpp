// lexoria-cli: the library's operations for scripts, tests and batch work, with the same
// code as the browser.

#include "Address.h"
#include "Cp1250.h"
#include "Find.h"
#include "Folding.h"
#include "Index.h"
#include "DataFolder.h"
#include "Errors.h"
#include "Json.h"
#include "LexoriaVersion.h"
#include "Packer.h"
#include "Pliki.h"
#include "Renderer.h"
#include "SaveFiles.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <chrono>
#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace lexoria;

namespace {

const char* Usage =
    "usage:\n"
    "  lexoria-cli catalogue [--data DIR] [NAME]\n"
    "  lexoria-cli dump [--data DIR] [--dictionary FILE] [--text-mode] [--catalogue-only] NAME\n"
    "  lexoria-cli export [--data DIR] [--dictionary FILE] NAME (--html FILE | --txt FILE | --pdf FILE)\n"
    "  lexoria-cli find [--data DIR] [--dictionary FILE] [--whole-words] NAME QUERY\n"
    "  lexoria-cli goto [--data DIR] [--dictionary FILE] [--in NAME] ADDRESS\n"
    "  lexoria-cli index [--data DIR] [--dictionary FILE] [--index FILE] [--rebuild]\n"
    "  lexoria-cli search [--data DIR] [--dictionary FILE] [--index FILE] [--in NAME] [--limit N] QUERY\n"
    "  lexoria-cli pack SOURCE_DIR OUTPUT_DIR\n"
    "  lexoria-cli --version\n";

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
    std::size_t Limit = 20;
    std::vector<std::string> Names;
};

enum class Command { Catalogue, Dump, Export, Find, Goto, Index, Search };

Options ParseOptions(const std::vector<std::string>& args, Command command)
{
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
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
        else if (command == Command::Search && a == "--limit") {
            const std::string n = value();
            if (n.empty() || n.size() > 9 || n.find_first_not_of("0123456789") != std::string::npos)
                throw UsageError("--limit needs a whole number, 0 or more");
            o.Limit = std::size_t(std::stoul(n));
        }
        else if (a.size() > 1 && a[0] == '-' && a[1] == '-')
            throw UsageError("unknown option " + a);
        else
            o.Names.push_back(a);
    }
    return o;
}

fs::path ProgramFolder() { return fs::path(QCoreApplication::applicationDirPath().toStdString()); }

// The data folder and the dictionary: given, or found as the browser finds them. A library
// found nowhere is an error that lists the places looked at.
struct Place {
    fs::path Folder, Dictionary;
};

Place Locate(const Options& o, TPliki& pliki)
{
    Place place;
    if (o.Data) {
        place.Folder = *o.Data / "";
        // Beside the program, as always; else the dictionary of the library that was named.
        place.Dictionary = ProgramFolder() / DictionaryFileName;
        std::error_code ec;
        if (!fs::exists(place.Dictionary, ec) && fs::exists(ParentFolder(place.Folder) / DictionaryFileName, ec))
            place.Dictionary = ParentFolder(place.Folder) / DictionaryFileName;
    } else {
        TStringList catalogue;
        const TLibraryLocation where = LocateLibrary(pliki, ProgramFolder(), catalogue);
        if (!where.Found) {
            std::string places;
            for (const fs::path& p : where.Searched) places += "\n  " + p.string();
            throw NotFound("no library found; looked in:" + places);
        }
        place.Folder = where.DataFolder;
        place.Dictionary = where.Dictionary;
    }
    if (o.Dictionary) place.Dictionary = *o.Dictionary;
    return place;
}

fs::path DataFolder(const Options& o, TPliki& pliki) { return Locate(o, pliki).Folder; }

void AppendList(std::string& out, const TStringList& list)
{
    out.push_back('[');
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += ", ";
        json::AppendString(out, Cp1250::ToUtf8(list[i]));
    }
    out.push_back(']');
}

int Catalogue(const std::vector<std::string>& args)
{
    const Options o = ParseOptions(args, Command::Catalogue);
    if (o.Names.size() > 1) throw UsageError("catalogue takes at most one NAME");
    CliSink sink(true);
    TPliki pliki(sink);
    const fs::path folder = DataFolder(o, pliki);
    const std::string name = o.Names.empty() ? std::string(CatalogueProbe) : Cp1250::FromUtf8(o.Names[0]);
    TStringList mainLines, footnoteLines, catalogue;
    TPlik plik;
    pliki.LoadDocument(folder, name, mainLines, footnoteLines, plik, LineMode::Collect, BlockRead::CatalogueOnly, catalogue);
    for (const auto& title : catalogue) std::cout << Cp1250::ToUtf8(title) << '\n';
    return 0;
}

int Dump(const std::vector<std::string>& args)
{
    const Options o = ParseOptions(args, Command::Dump);
    if (o.Names.size() != 1) throw UsageError("dump takes exactly one NAME");
    CliSink sink(false);
    TPliki pliki(sink);
    const Place place = Locate(o, pliki);
    pliki.LoadDictionary(place.Dictionary);
    const fs::path folder = place.Folder;

    TStringList mainLines, footnoteLines, catalogue;
    TPlik plik;
    pliki.LoadDocument(folder, Cp1250::FromUtf8(o.Names[0]), mainLines, footnoteLines, plik,
                       o.TextMode ? LineMode::Text : LineMode::Collect,
                       o.CatalogueOnly ? BlockRead::CatalogueOnly : BlockRead::Block, catalogue);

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
    AppendList(out, sink.Messages);
    out += "}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

// The browser's save of a document, same bytes: the same renderer and writers, with the
// system colours taken as black (the text) on the style table's own background.
int Export(const std::vector<std::string>& args)
{
    const Options o = ParseOptions(args, Command::Export);
    if (o.Names.size() != 1) throw UsageError("export takes exactly one NAME");
    if (int(o.Html.has_value()) + int(o.Text.has_value()) + int(o.Pdf.has_value()) != 1)
        throw UsageError("export takes one of --html FILE, --txt FILE, --pdf FILE");
    CliSink sink(true);
    TPliki pliki(sink);
    const Place place = Locate(o, pliki);
    pliki.LoadDictionary(place.Dictionary);
    const fs::path folder = place.Folder;

    TStringList mainLines, footnoteLines, catalogue, contents;
    TPlik plik;
    pliki.LoadDocument(folder, Cp1250::FromUtf8(o.Names[0]), mainLines, footnoteLines, plik, LineMode::Collect, BlockRead::Block, catalogue);
    TRVDocument view;
    view.FirstJumpNo = FirstMarkerJump;
    TAktywne aktywne;
    RenderLines(plik, view, contents, aktywne);

    const TRVStyle styles = DocumentStyleTable();
    if (o.Pdf) {
        // The browser's pages on A4, text in black on the style table's background, titled
        // with the document's title (a journal entry's reference).
        QPalette black;
        black.setColor(QPalette::Text, Qt::black);
        black.setColor(QPalette::Base, Qt::white);
        std::string reason;
        // The title as the catalogue writes it, when the name is one of its titles.
        std::string title = Cp1250::FromUtf8(o.Names[0]);
        for (const std::string& t : catalogue)
            if (LowerCase(t) == LowerCase(title)) title = t;
        if (!SaveAsPdf(view, styles, black, A4Page(), *o.Pdf, Cp1250::ToQString(title), 0, 0, &reason))
            throw std::runtime_error("cannot write \"" + o.Pdf->string() + "\": " + reason);
        return 0;
    }
    const ColorResolver black = [](TColor) { return std::uint32_t(0); };
    const bool saved = o.Html ? SaveAsHtml(view, styles, *o.Html, "Lexoria", "rvimg", true, black)
                              : SaveAsText(view, *o.Text);
    if (!saved) throw std::runtime_error("cannot write \"" + (o.Html ? *o.Html : *o.Text).string() + "\"");
    return 0;
}


// The library of find and goto: the dictionary, the data folder and its catalogue.
struct Library {
    explicit Library(const Options& o) : Sink(true), Pliki(Sink)
    {
        const Place place = Locate(o, Pliki);
        Dictionary = place.Dictionary;
        Pliki.LoadDictionary(Dictionary);
        Folder = place.Folder;
        TStringList mainLines, footnoteLines;
        TPlik plik;
        Pliki.LoadDocument(Folder, std::string(CatalogueProbe), mainLines, footnoteLines, plik, LineMode::Collect,
                           BlockRead::CatalogueOnly, Catalogue);
    }

    // What a NAME (UTF-8) means: a title of the catalogue in any case, or the reference of a
    // journal that the library holds. Nothing else: the data library's own rule would fall
    // back to some code for an unknown name.
    std::string DocumentName(const std::string& utf8) const
    {
        std::string name;
        if (Utf8ToCp1250(utf8, name)) {
            for (const std::string& title : Catalogue)
                if (LowerCase(title) == LowerCase(name)) return title;
            std::error_code ec;
            if (name.find_first_of("/\\") == std::string::npos && name != "." && name != ".." &&
                fs::is_regular_file(Folder / "Dzienniki Ustaw" / fs::path(utf8 + ".txt"), ec))
                return name;
        }
        throw NotFound("Nie ma w bibliotece: " + utf8);
    }

    TPlik Load(const std::string& name)
    {
        TStringList mainLines, footnoteLines, catalogue;
        TPlik plik;
        Pliki.LoadDocument(Folder, name, mainLines, footnoteLines, plik, LineMode::Collect, BlockRead::Block, catalogue);
        return plik;
    }

    CliSink Sink;
    TPliki Pliki;
    fs::path Folder;
    fs::path Dictionary;
    TStringList Catalogue;
};

int Find(const std::vector<std::string>& args)
{
    const Options o = ParseOptions(args, Command::Find);
    if (o.Names.size() != 2) throw UsageError("find takes NAME and QUERY");
    Library library(o);
    const TPlik plik = library.Load(library.DocumentName(o.Names[0]));
    std::string query;
    std::vector<TMatch> matches;
    // A query that Windows-1250 cannot hold matches nothing.
    if (Utf8ToCp1250(o.Names[1], query)) matches = FindMatches(TFoldedDocument(plik), query, o.WholeWords);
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

int Goto(const std::vector<std::string>& args)
{
    const Options o = ParseOptions(args, Command::Goto);
    if (o.Names.size() != 1) throw UsageError("goto takes exactly one ADDRESS");
    const TAddressResult parsed = ParseAddress(o.Names[0]);
    if (!parsed.Address) throw NotFound(parsed.Error);
    const TAddress& address = *parsed.Address;
    Library library(o);
    // CODE in the address wins over --in.
    std::string name;
    if (!address.Code.empty()) {
        const auto held = std::find(library.Catalogue.begin(), library.Catalogue.end(), address.Code);
        if (held == library.Catalogue.end()) throw NotFound(NotInLibraryMessage(address.Code));
        name = address.Code;
    } else if (o.In) {
        name = library.DocumentName(*o.In);
    } else {
        throw NotFound("Adres nie wskazuje kodeksu, a nie podano --in NAME");
    }
    const TPlik plik = library.Load(name);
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

// Brings the index up to date: built when missing, damaged (set aside first) or stale, or
// when asked to. Returns what was done, for the index command's report.
std::string RefreshIndex(Library& library, const fs::path& indexPath, bool rebuild,
                         const TLibraryContents& contents)
{
    const IndexState state = InspectIndex(indexPath, contents);
    if (state == IndexState::Current && !rebuild) return "Indeks jest aktualny";
    if (state == IndexState::Damaged && !SetAsideIndex(indexPath))
        throw std::runtime_error("cannot set aside the damaged index " + indexPath.string());
    const bool terminal = isatty(2);
    const auto start = std::chrono::steady_clock::now();
    BuildIndexFile(indexPath, library.Pliki, library.Folder, contents, [&](int percent) {
        if (terminal) std::cerr << "\rIndeksowanie: " << percent << "%" << std::flush;
    });
    if (terminal) std::cerr << '\n';
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const char* why = rebuild ? "na żądanie" : state == IndexState::Missing ? "nie było indeksu"
                                             : state == IndexState::Damaged ? "indeks był uszkodzony"
                                                                            : "dane się zmieniły";
    char figures[64];
    std::snprintf(figures, sizeof figures, "%.1f s", seconds);
    return std::string("Zbudowano indeks (") + why + "): " + std::to_string(contents.Documents.size()) +
           " dokumentów, " + figures;
}


int Index(const std::vector<std::string>& args)
{
    const Options o = ParseOptions(args, Command::Index);
    if (!o.Names.empty()) throw UsageError("index takes no NAME");
    Library library(o);
    const fs::path indexPath = o.Index ? *o.Index : DefaultIndexPath();
    const TLibraryContents contents = DescribeLibrary(library.Pliki, library.Folder, library.Dictionary);
    std::cerr << RefreshIndex(library, indexPath, o.Rebuild, contents) << ": " << indexPath.string()
              << '\n';
    return 0;
}

int Search(const std::vector<std::string>& args)
{
    const Options o = ParseOptions(args, Command::Search);
    if (o.Names.size() != 1) throw UsageError("search takes exactly one QUERY");
    const TQuery query = ParseQuery(o.Names[0]);
    if (!query.Error.empty()) throw NotFound(query.Error);
    Library library(o);
    std::string only;
    if (o.In) only = library.DocumentName(*o.In);
    const fs::path indexPath = o.Index ? *o.Index : DefaultIndexPath();
    const TLibraryContents contents = DescribeLibrary(library.Pliki, library.Folder, library.Dictionary);
    TSearchResults results;
    const SearchScope scope = o.In ? SearchScope::Document : SearchScope::Library;
    try {
        RefreshIndex(library, indexPath, false, contents);
        TSearchIndex index(indexPath);
        results = index.Search(query, scope, only, o.Limit);
    } catch (const sql::Error& e) {
        // An index that cannot be read now (locked by another program, damaged under us):
        // the search answers from an index built in memory.
        std::cerr << "lexoria-cli: indeks niedostępny (" << e.what() << "), wyszukiwanie w pamięci\n";
        TSearchIndex memory(library.Pliki, library.Folder, contents);
        results = memory.Search(query, scope, only, o.Limit);
    }
    MakeSnippets(results, query, [&](const std::string& name, TPlik& plik, TStringList& footnotes) {
        TStringList mainLines, catalogue;
        library.Pliki.LoadDocument(library.Folder, name, mainLines, footnotes, plik, LineMode::Collect, BlockRead::Block,
                                   catalogue);
    });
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
        out += "}";
    }
    out += "]}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

std::vector<std::string> ReadLines(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) throw FileOpenError("Cannot open file \"" + file.string() + "\"");
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

void WriteBytes(const fs::path& file, const Bytes& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write \"" + file.string() + "\"");
}

// Sources: every .txt file under the folder, in path order, converted to Windows-1250.
// Output: the program's layout, the dictionary beside the data folder "Lexoria". It is
// written into a temporary folder first and moved into place only when all of it is there,
// so a failed pack leaves nothing half-written behind.
int PackLibrary(const std::vector<std::string>& args)
{
    if (args.size() != 2) throw UsageError("pack takes SOURCE_DIR and OUTPUT_DIR");
    const fs::path sourceDir = args[0], outputDir = args[1];
    if (!fs::is_directory(sourceDir)) throw UsageError("no folder " + sourceDir.string());

    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(sourceDir))
        if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    std::vector<TSourceFile> sources;
    for (const fs::path& file : files) {
        TSourceFile source;
        source.Path = Cp1250::FromUtf8(file.string()); // messages quote sources in Windows-1250
        std::size_t lineNo = 0;
        for (const std::string& utf8 : ReadLines(file)) {
            ++lineNo;
            std::string text;
            if (!Cp1250::FromUtf8Exact(utf8, text))
                throw PackError(source.Path, lineNo, "not UTF-8, or a character that Windows-1250 lacks");
            source.Lines.push_back(std::move(text));
        }
        sources.push_back(std::move(source));
    }

    const TPackedLibrary library = Pack(sources);

    fs::create_directories(outputDir);
    const fs::path staging = outputDir / (".lexoria-pack-" + std::to_string(QCoreApplication::applicationPid()));
    fs::remove_all(staging);
    try {
        const fs::path data = staging / DataFolderName;
        fs::create_directories(data / "Dzienniki Ustaw");
        WriteBytes(staging / DictionaryFileName, library.Dictionary);
        for (const auto& [name, bytes] : library.Volumes) WriteBytes(data / name, bytes);
        for (const auto& name : library.Availability)
            WriteBytes(data / "Dzienniki Ustaw" / name, Bytes{});
        // Into place: the dictionary and the data folder replace what was there.
        fs::remove_all(outputDir / DataFolderName);
        fs::rename(data, outputDir / DataFolderName);
        fs::rename(staging / DictionaryFileName, outputDir / DictionaryFileName);
        fs::remove_all(staging);
    } catch (...) {
        std::error_code ec;
        fs::remove_all(staging, ec);
        throw;
    }
    std::cerr << "packed " << library.Documents << " documents, " << library.Lines << " lines, "
              << library.Words << " words into " << outputDir.string() << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    // Laying out pages needs fonts, which only a Gui application has; it needs no display.
    const bool pages = std::find(args.begin(), args.end(), "--pdf") != args.end();
    if (pages && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app =
        pages ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    if (!args.empty() && args[0] == "--version") {
        std::cout << "lexoria-cli " << LEXORIA_VERSION << '\n';
        return 0;
    }
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::cout << Usage;
        return args.empty() ? 2 : 0;
    }
    const std::string command = args[0];
    args.erase(args.begin());
    try {
        if (command == "catalogue") return Catalogue(args);
        if (command == "dump") return Dump(args);
        if (command == "pack") return PackLibrary(args);
        if (command == "export") return Export(args);
        if (command == "find") return Find(args);
        if (command == "goto") return Goto(args);
        if (command == "index") return Index(args);
        if (command == "search") return Search(args);
        throw UsageError("unknown command " + command);
    } catch (const PackError& e) {
        std::cerr << "lexoria-cli: " << Cp1250::ToUtf8(e.what()) << '\n';
        return 1;
    } catch (const NotFound& e) {
        std::cerr << "lexoria-cli: " << e.what() << '\n';
        return 1;
    } catch (const UsageError& e) {
        std::cerr << "lexoria-cli: " << e.what() << '\n' << Usage;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "lexoria-cli: " << e.what() << '\n';
        return 1;
    }
}
