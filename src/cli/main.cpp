// lexoria-cli: the library's operations for scripts, tests and batch work, with the same
// code as the browser.

#include "Cp1250.h"
#include "DataFolder.h"
#include "Errors.h"
#include "Json.h"
#include "Pliki.h"

#include <QCoreApplication>

#include <cstdio>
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
    "  lexoria-cli dump [--data DIR] [--dictionary FILE] [--text-mode] [--catalogue-only] NAME\n";

class UsageError : public std::runtime_error {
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
    std::vector<std::string> Names;
};

Options ParseOptions(const std::vector<std::string>& args, bool dumpOptions)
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
        else if (dumpOptions && a == "--dictionary")
            o.Dictionary = fs::path(value());
        else if (dumpOptions && a == "--text-mode")
            o.TextMode = true;
        else if (dumpOptions && a == "--catalogue-only")
            o.CatalogueOnly = true;
        else if (a.size() > 1 && a[0] == '-' && a[1] == '-')
            throw UsageError("unknown option " + a);
        else
            o.Names.push_back(a);
    }
    return o;
}

fs::path ProgramFolder() { return fs::path(QCoreApplication::applicationDirPath().toStdString()); }

// The data folder: given, or found as the browser finds it.
fs::path DataFolder(const Options& o, TPliki& pliki)
{
    if (o.Data) return *o.Data / "";
    TStringList ignored;
    return ResolveDataFolder(pliki, ProgramFolder(), ignored);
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

int Catalogue(const std::vector<std::string>& args)
{
    const Options o = ParseOptions(args, false);
    if (o.Names.size() > 1) throw UsageError("catalogue takes at most one NAME");
    CliSink sink(true);
    TPliki pliki(sink);
    const fs::path folder = DataFolder(o, pliki);
    const std::string name = o.Names.empty() ? std::string("Kodeks cywilny") : Cp1250::FromUtf8(o.Names[0]);
    TStringList mainLines, footnoteLines, catalogue;
    TPlik plik;
    pliki.LoadDocument(folder, name, mainLines, footnoteLines, plik, true, false, catalogue);
    for (const auto& title : catalogue) std::cout << Cp1250::ToUtf8(title) << '\n';
    return 0;
}

int Dump(const std::vector<std::string>& args)
{
    const Options o = ParseOptions(args, true);
    if (o.Names.size() != 1) throw UsageError("dump takes exactly one NAME");
    CliSink sink(false);
    TPliki pliki(sink);
    pliki.LoadDictionary(o.Dictionary ? *o.Dictionary : ProgramFolder() / DictionaryFileName);
    const fs::path folder = DataFolder(o, pliki);

    TStringList mainLines, footnoteLines, catalogue;
    TPlik plik;
    pliki.LoadDocument(folder, Cp1250::FromUtf8(o.Names[0]), mainLines, footnoteLines, plik,
                       !o.TextMode, !o.CatalogueOnly, catalogue);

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::cout << Usage;
        return args.empty() ? 2 : 0;
    }
    const std::string command = args[0];
    args.erase(args.begin());
    try {
        if (command == "catalogue") return Catalogue(args);
        if (command == "dump") return Dump(args);
        throw UsageError("unknown command " + command);
    } catch (const UsageError& e) {
        std::cerr << "lexoria-cli: " << e.what() << '\n' << Usage;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "lexoria-cli: " << e.what() << '\n';
        return 1;
    }
}
