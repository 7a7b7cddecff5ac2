#include "Importer.h"

#include "DataFolder.h"
#include "Folding.h"
#include "Generations.h"
#include "LibraryLock.h"
#include "Packer.h"
#include "PdfReader.h"
#include "References.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace lexoria {

namespace {

// Folded, with every run of spaces one space and none at the ends.
std::string TitleKey(std::string_view cp1250)
{
    // A space is added only after a non-space character, which drops leading blanks and shrinks
    // runs; one trailing space can remain and is popped at the end.
    std::string key;
    for (char c : Fold(cp1250)) {
        if (c == ' ' || c == '\t') {
            if (!key.empty() && key.back() != ' ') key.push_back(' ');
        } else {
            key.push_back(c);
        }
    }
    while (!key.empty() && key.back() == ' ') key.pop_back();
    return key;
}

std::string Named(const fs::path& file, const std::string& reason) { return DisplayPath(file) + ": " + reason; }

std::string Read(const fs::path& file)
{
    // Binary mode keeps the bytes as they are, so untouched sources are written back with their
    // own line ends.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The "@name" of a source: its first line that is not a comment or blank.
std::string NameOf(const std::string& utf8)
{
    std::istringstream in(utf8);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // Only the first meaningful line counts: "# x", a blank line, then "@name Kodeks karny"
        // gives "Kodeks karny", while any other first line gives an empty name.
        return line.rfind("@name ", 0) == 0 ? line.substr(6) : std::string();
    }
    return {};
}

// The title block of a source (its "@title-lines" first lines: kind, date, title), joined,
// without footnote markers, as TitleKey compares it; empty when it has none.
std::string TitleBlockKey(const std::string& utf8)
{
    std::istringstream in(utf8);
    std::size_t count = 0;
    std::string block;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("@title-lines ", 0) == 0) {
            count = std::size_t(std::atoi(line.c_str() + 13));
            continue;
        }
        if (line.empty() || line[0] == '#' || line[0] == '@') continue;
        if (count == 0) break;
        for (std::size_t at; (at = line.find("[*]")) != std::string::npos;) line.erase(at, 3);
        block += line + " ";
        --count;
    }
    std::string cp;
    return Utf8ToCp1250(block, cp) ? TitleKey(cp) : std::string();
}

// A file name for a code's source: "00-kodeks-cywilny.txt".
std::string SourceFileName(int code)
{
    // Each run of characters outside a-z becomes one hyphen, and none is put at the front.
    std::string slug;
    for (char c : Fold(CodeTable[std::size_t(code)].Title)) {
        if (c >= 'a' && c <= 'z')
            slug.push_back(c);
        else if (!slug.empty() && slug.back() != '-')
            slug.push_back('-');
    }
    char number[8];
    std::snprintf(number, sizeof number, "%02d-", code);
    return std::string("codes/") + number + slug + ".txt";
}

// Splits a source into Windows-1250 lines for the packer. Blank lines are kept and counting starts
// at 1, so the line number in a PackError is the one an editor shows.
TSourceFile FromUtf8(const std::string& path, const std::string& utf8)
{
    TSourceFile source;
    std::string cp;
    source.Path = Utf8ToCp1250(path, cp) ? cp : path;
    std::istringstream in(utf8);
    std::size_t lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string text;
        if (!Utf8ToCp1250(line, text)) throw PackError(source.Path, lineNo, "not UTF-8, or a character that Windows-1250 lacks");
        source.Lines.push_back(std::move(text));
    }
    return source;
}

std::string TitleList()
{
    std::string list;
    for (const TCodeTitle& c : CodeTable) list += std::string(list.empty() ? "" : ", ") + Cp1250ToUtf8(c.Title);
    return list;
}

// Carries a cancel out of ConvertPdf, apart from ImportError, so that ImportActs can answer with
// an empty result instead of a failure.
struct ImportCancelled {};

} // namespace

FewerArticlesError::FewerArticlesError(fs::path file, std::string document, int articles, int before)
    : ImportError(Named(file, "ten plik zastąpiłby „" + document + "” w bibliotece, a liczba artykułów spadłaby z " +
                                  std::to_string(before) + " do " + std::to_string(articles) +
                                  " (czy to cały tekst?); aby mimo to zastąpić tekst, importuj z --replace")),
      File(std::move(file)), Document(std::move(document)), Articles(articles), Before(before)
{
}

bool ClearlyFewerArticles(int articles, int before) { return std::int64_t(articles) * 10 < std::int64_t(before) * 9; }

// Both sides pass through TitleKey, so case, diacritics and spacing do not matter. A title that
// Windows-1250 cannot hold matches nothing and gives -1.
int CodeOfActTitle(std::string_view utf8Title)
{
    std::string cp;
    if (!Utf8ToCp1250(utf8Title, cp)) return -1;
    const std::string key = TitleKey(cp);
    for (std::size_t i = 0; i < CodeTable.size(); ++i)
        if (TitleKey(CodeTable[i].Title) == key) return int(i);
    return -1;
}

std::vector<TImportedText> ImportedTexts(const fs::path& sourcesFolder)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(sourcesFolder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".txt" && it->is_regular_file(ec)) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    std::vector<TImportedText> texts;
    for (const fs::path& f : files) {
        std::ifstream in(f, std::ios::binary);
        TImportedText text;
        // The notes stand before the @name, the first line that is not a comment.
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind(ImportedFromNote, 0) == 0) text.File = line.substr(std::string_view(ImportedFromNote).size());
            else if (line.rfind(TextDateNote, 0) == 0) text.Date = line.substr(std::string_view(TextDateNote).size());
            else if (line.rfind("@name ", 0) == 0) {
                text.Document = line.substr(6);
                break;
            } else if (!line.empty() && line[0] != '#')
                break;
        }
        if (!text.File.empty() && !text.Document.empty()) texts.push_back(std::move(text));
    }
    return texts;
}

// The comments an imported source opens with: the file it came from and the date that file
// gives its text, which the about box lists (ImportedTexts).
std::string ImportNote(const fs::path& file, const std::string& date)
{
    std::string note = std::string(ImportedFromNote) + DisplayPath(file.filename()) + "\n";
    if (!date.empty()) note += std::string(TextDateNote) + date + "\n";
    return note;
}

TConvertedFile ConvertPdf(const fs::path& file, WordList& words, const TImportProgress& progress, std::size_t index)
{
    // Each page is taken in as it is read, while pdftotext reads the next.
    ActConversion conversion(words);
    const TPdfText text = ReadPdfWords(
        file, [&](int done, int total) { if (progress.Pages) progress.Pages(index, done, total); }, progress.Cancelled,
        progress.TimeLimit, [&](TPdfPage&& page) { conversion.AddPage(page); });
    if (text.Cancelled) throw ImportCancelled{};
    if (!text.Error.empty()) throw ImportError(Named(file, text.Error));
    TConvertedAct act = conversion.Finish();
    if (!act.Error.empty()) throw ImportError(Named(file, act.Error));
    if (!act.Journal.empty()) {
        // An entry as the Journal announced it: that entry of its year's volume, named by its
        // reference (the markup's @name already).
        TConvertedFile converted;
        converted.Act.File = file;
        converted.Act.Document = act.Journal;
        converted.Act.Title = act.Title;
        converted.Act.Pages = text.PageCount ? text.PageCount : act.Pages;
        converted.Act.Articles = act.Articles;
        converted.Act.Footnotes = act.Footnotes;
        converted.Act.MarginNotes = act.MarginNotes;
        converted.Act.Warnings = std::move(act.Warnings);
        converted.Act.Version = act.Version;
        converted.Markup = ImportNote(file, act.Date) + VersionNotes(act.Version) + act.Markup;
        return converted;
    }
    const int code = CodeOfActTitle(act.Title);
    // Any other act is kept as the entry of the Journal it was first published as, or where
    // its file prints no such line (a consolidated text announced in the Journal), as the
    // entry of the text itself.
    if (act.Address.empty()) act.Address = act.TextAddress;
    if (code < 0 && act.Address.empty())
        throw ImportError(Named(file, "„" + act.Title + "” nie jest żadnym z kodeksów biblioteki, a nad tytułem aktu nie "
                                                        "ma jego adresu w Dzienniku Ustaw („Dz. U. 2003 Nr 60 poz. 535”), "
                                                        "pod którym biblioteka mogłaby go zapisać; kodeksy to: " +
                                          TitleList() + "."));
    TConvertedFile converted;
    converted.Act.File = file;
    converted.Act.Document = code >= 0 ? Cp1250ToUtf8(CodeTable[std::size_t(code)].Title) : act.Address;
    converted.Act.Title = code >= 0 ? converted.Act.Document : act.Title;
    converted.Act.Pages = text.PageCount ? text.PageCount : act.Pages;
    converted.Act.Articles = act.Articles;
    converted.Act.Footnotes = act.Footnotes;
    converted.Act.MarginNotes = act.MarginNotes;
    converted.Act.Layout = act.Layout;
    converted.Act.TextAddress = act.TextAddress;
    converted.Act.Version = act.Version;
    converted.Act.Warnings = std::move(act.Warnings);
    // The library lists a code under the catalogue's title, whatever the PDF calls it, and
    // any other act under its address with the title of its title block.
    converted.Markup = std::move(act.Markup);
    const std::size_t first = converted.Markup.rfind("@name ", 0) == 0 ? converted.Markup.find('\n') : std::string::npos;
    converted.Markup = ImportNote(file, act.Date) + VersionNotes(act.Version) + "@name " + converted.Act.Document + "\n" +
                       (code >= 0 ? "" : "@title " + act.Title + "\n") +
                       (first == std::string::npos ? converted.Markup : converted.Markup.substr(first + 1));
    return converted;
}

namespace {

// Whether a name can be given to the PDF reader and to Qt: it is UTF-8.
bool Utf8Name(const fs::path& p) { return DisplayPath(p) == p.string(); }

// Why the folder cannot take an import, or nothing: a library without sources, or a sources
// folder that is not a library's (nothing packed beside it, or files an import never writes)
// is the user's own, which an import must never replace.
std::string Refusal(const fs::path& folder)
{
    std::error_code ec;
    const bool packed = fs::exists(folder / DataFolderName, ec) || fs::exists(folder / DictionaryFileName, ec);
    const bool sources = fs::exists(fs::symlink_status(folder / SourcesFolderName, ec));
    if (packed && !sources)
        return "w tym folderze jest biblioteka bez źródeł (sources/), której import nie zastąpi; wskaż inny folder";
    if (!sources) return {};
    const char* foreign = "w tym folderze jest folder sources/, który nie jest źródłami biblioteki; import go nie zastąpi, "
                          "wskaż inny folder";
    if (!packed || !fs::is_directory(folder / SourcesFolderName, ec)) return foreign;
    for (fs::recursive_directory_iterator it(folder / SourcesFolderName, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::file_status status = it->symlink_status(ec);
        if (fs::is_directory(status)) continue;
        if (!fs::is_regular_file(status) || it->path().extension() != ".txt") return foreign;
    }
    return {};
}


// One version of an act while an install is prepared.
struct TVersionText {
    TVersionInfo Info;
    std::string Text; // UTF-8 source
    bool Fresh = false; // converted now: no pack has read it yet
    const fs::path* Pdf = nullptr; // the file it was converted from, when fresh
};

// A user's library's sources as an install writes them, by their paths under sources/ and
// under versions/ ("codes/00-kodeks-cywilny/U-2025-11-13.txt"); UTF-8 texts.
struct TLibrarySources {
    fs::path Base; // where the sources were read from, for messages
    std::map<std::string, std::string> Sources, Versions;
    std::map<std::string, const fs::path*> Fresh; // "sources/…" or "versions/…" converted now -> its PDF

    // The versions of the act whose source is path, taken out of the library (the sample's
    // text, which is none, stays).
    std::vector<TVersionText> TakeVersions(const std::string& path)
    {
        std::vector<TVersionText> versions;
        const auto take = [&](std::map<std::string, std::string>& from, const std::string& name, const std::string& key) {
            const auto at = from.find(name);
            if (at == from.end()) return;
            std::optional<TVersionInfo> info = VersionOfSource(at->second);
            if (!info) return;
            const auto fresh = Fresh.find(key);
            versions.push_back({*info, std::move(at->second), fresh != Fresh.end(), fresh != Fresh.end() ? fresh->second : nullptr});
            if (fresh != Fresh.end()) Fresh.erase(fresh);
            from.erase(at);
        };
        take(Sources, path, std::string(SourcesFolderName) + "/" + path);
        const std::string place = VersionsPlace(path).generic_string() + "/";
        std::vector<std::string> kept;
        for (auto it = Versions.lower_bound(place); it != Versions.end() && it->first.rfind(place, 0) == 0; ++it)
            kept.push_back(it->first);
        for (const std::string& name : kept) take(Versions, name, std::string(VersionsFolderName) + "/" + name);
        return versions;
    }
    // Puts an act's versions back: the newest by legal state as its source, the others beside.
    void PutVersions(const std::string& path, std::vector<TVersionText> versions)
    {
        std::stable_sort(versions.begin(), versions.end(),
                         [](const TVersionText& a, const TVersionText& b) { return NewerVersion(a.Info, b.Info); });
        for (std::size_t i = 0; i < versions.size(); ++i) {
            const std::string name = i == 0 ? path : VersionsPlace(path).generic_string() + "/" + versions[i].Info.Id + ".txt";
            (i == 0 ? Sources : Versions)[name] = std::move(versions[i].Text);
            if (versions[i].Fresh)
                Fresh[std::string(i == 0 ? SourcesFolderName : VersionsFolderName) + "/" + name] = versions[i].Pdf;
        }
    }
};

// The .txt files under a folder by their relative paths.
std::map<std::string, std::string> ReadTexts(const fs::path& base)
{
    std::map<std::string, std::string> texts;
    std::error_code ec;
    if (!base.empty() && fs::is_directory(base, ec))
        for (const auto& entry : fs::recursive_directory_iterator(base, ec))
            if (entry.is_regular_file(ec) && entry.path().extension() == ".txt")
                texts[fs::relative(entry.path(), base).generic_string()] = Read(entry.path());
    return texts;
}

// From here on one writer at a time: the sources read are the ones the install replaces.
// Null when the wait for another writer was cancelled.
std::unique_ptr<TLibraryLock> LockLibrary(const fs::path& folder, const TImportProgress& progress)
{
    std::unique_ptr<TLibraryLock> lock;
    try {
        lock = std::make_unique<TLibraryLock>(folder);
        if (!lock->Lock(progress.Waiting, progress.Cancelled)) return nullptr;
        RecoverLibraryFolder(folder);
    } catch (const ImportError&) {
        throw;
    } catch (const std::system_error& e) {
        throw ImportError(WriteError(folder, e.code()).what());
    } catch (const std::exception& e) {
        throw ImportError(e.what());
    }
    if (const std::string refused = Refusal(folder); !refused.empty()) throw ImportError(Named(folder, refused));
    return lock;
}

// The sources: the library's own, or on the first import the sample's; and the versions kept.
TLibrarySources ReadLibrarySources(const fs::path& folder, const fs::path& sampleSources)
{
    std::error_code ec;
    const bool ours = fs::is_directory(folder / SourcesFolderName, ec);
    TLibrarySources library;
    library.Base = ours ? folder / SourcesFolderName : sampleSources;
    library.Sources = ReadTexts(library.Base);
    if (ours) library.Versions = ReadTexts(folder / VersionsFolderName);
    return library;
}

// Packs the sources and installs them with the versions as a new generation of the folder.
// Every version converted now is packed too, alone, so that a text the library cannot hold
// is refused now rather than when the user opens it; a refusal names its PDF.
// False when cancelled before anything was written.
bool InstallLibrarySources(const fs::path& folder, const TLibrarySources& library, const TImportProgress& progress)
{
    const auto refused = [&](const PackError& e) {
        const std::string what = Cp1250ToUtf8(e.what());
        for (const auto& [name, pdf] : library.Fresh) {
            const std::size_t slash = name.find('/');
            if (pdf && what.rfind(name.substr(slash + 1) + ":", 0) == 0)
                return ImportError(Named(*pdf, "nie da się zapisać tekstu: " + what));
        }
        return ImportError(Named(library.Base, "nie da się zapisać źródeł: " + what));
    };
    TPackedLibrary packed;
    try {
        std::vector<TSourceFile> inputs;
        for (const auto& [name, text] : library.Sources) inputs.push_back(FromUtf8(name, text));
        packed = Pack(inputs);
        for (const auto& [name, pdf] : library.Fresh)
            if (name.rfind(std::string(VersionsFolderName) + "/", 0) == 0) {
                const std::string path = name.substr(std::string_view(VersionsFolderName).size() + 1);
                Pack({FromUtf8(path, library.Versions.at(path))});
            }
    } catch (const PackError& e) {
        throw refused(e);
    }
    if (progress.Cancelled && progress.Cancelled()) return false;
    try {
        InstallPackedLibrary(packed, folder, [&](const fs::path& generation) {
            for (const auto& [name, text] : library.Sources) {
                const fs::path file = generation / SourcesFolderName / fs::path(name);
                fs::create_directories(file.parent_path());
                WriteNewFileSynced(file, text.data(), text.size());
            }
            // Written even when empty: what a generation lacks, the next one carries over.
            fs::create_directories(generation / VersionsFolderName);
            for (const auto& [name, text] : library.Versions) {
                const fs::path file = generation / VersionsFolderName / fs::path(name);
                fs::create_directories(file.parent_path());
                WriteNewFileSynced(file, text.data(), text.size());
            }
        });
    } catch (const WriteError& e) {
        throw ImportError(e.what());
    }
    return true;
}

} // namespace

std::vector<TImportedAct> ImportActs(const fs::path& folder, const std::vector<fs::path>& files, const fs::path& sampleSources,
                                     WordList& words, const TImportProgress& progress, bool replace)
{
    if (!Utf8Name(folder))
        throw ImportError(Named(folder, "nazwa folderu nie jest zapisana w UTF-8; zmień ją albo wskaż inny folder"));
    for (const fs::path& file : files)
        if (!Utf8Name(file)) throw ImportError(Named(file, "nazwa pliku nie jest zapisana w UTF-8; zmień ją i spróbuj ponownie"));
    if (const std::string refused = Refusal(folder); !refused.empty()) throw ImportError(Named(folder, refused));
    std::vector<TConvertedFile> converted;
    try {
        for (std::size_t i = 0; i < files.size(); ++i) {
            converted.push_back(ConvertPdf(files[i], words, progress, i));
            if (progress.Refuse)
                if (const std::string why = progress.Refuse(converted.back().Act); !why.empty()) throw ImportError(why);
            if (progress.Cancelled && progress.Cancelled()) return {};
        }
    } catch (const ImportCancelled&) {
        return {};
    }

    std::unique_ptr<TLibraryLock> lock = LockLibrary(folder, progress);
    if (!lock) return {};
    TLibrarySources library = ReadLibrarySources(folder, sampleSources);

    std::vector<std::string> paths; // each converted file's source path
    for (TConvertedFile& c : converted) {
        std::string path;
        for (const auto& [name, text] : library.Sources)
            if (NameOf(text) == c.Act.Document) path = name;
        // An act that is no code is named by the address its text gives: the Chancellery's
        // text by the act's own address, an official consolidated text by the notice's. Its
        // texts of either kind are versions of one act all the same: the one held whose title
        // block (kind, date, title) is this one's takes it in under its own name.
        if (path.empty() && CodeOfActTitle(c.Act.Document) < 0 && c.Act.Version.Layout != 'O')
            if (const std::string key = TitleBlockKey(c.Markup); !key.empty())
                for (const auto& [name, text] : library.Sources)
                    if (text.find("\n@title ") != std::string::npos && TitleBlockKey(text) == key) {
                        path = name;
                        const std::string held = NameOf(text), own = "@name " + c.Act.Document + "\n";
                        if (const std::size_t at = c.Markup.find(own); at != std::string::npos)
                            c.Markup.replace(at, own.size(), "@name " + held + "\n");
                        c.Act.Document = held;
                        break;
                    }
        if (path.empty()) {
            const int code = CodeOfActTitle(c.Act.Document);
            path = code >= 0 ? SourceFileName(code) : "journals/" + c.Act.Document + ".txt";
        }
        std::vector<TVersionText> versions = library.TakeVersions(path);
        // The same version imported before is the user's: one clearly shorter replaces it only
        // when asked to. A version of another source replaces nothing, and the sample's own
        // text is no version at all: only a demonstration.
        const auto same = std::find_if(versions.begin(), versions.end(),
                                       [&](const TVersionText& v) { return v.Info.Id == c.Act.Version.Id; });
        if (same != versions.end()) {
            if (!replace && !same->Fresh && ClearlyFewerArticles(c.Act.Articles, same->Info.Articles))
                throw FewerArticlesError(c.Act.File, c.Act.Document, c.Act.Articles, same->Info.Articles);
            c.Act.Replaced = true;
            versions.erase(same);
        }
        versions.push_back({c.Act.Version, c.Markup, true, &c.Act.File});
        library.PutVersions(path, std::move(versions));
        paths.push_back(path);
    }
    for (std::size_t i = 0; i < converted.size(); ++i) {
        const std::optional<TVersionInfo> shown = VersionOfSource(library.Sources[paths[i]]);
        converted[i].Act.Version.Shown = shown && shown->Id == converted[i].Act.Version.Id;
    }
    if (!InstallLibrarySources(folder, library, progress)) return {};
    std::vector<TImportedAct> acts;
    for (TConvertedFile& c : converted) acts.push_back(std::move(c.Act));
    return acts;
}

TRemovedVersions RemoveVersions(const fs::path& folder, const std::string& document, const std::string& version,
                                const fs::path& sampleSources, const TImportProgress& progress)
{
    if (!Utf8Name(folder))
        throw ImportError(Named(folder, "nazwa folderu nie jest zapisana w UTF-8; zmień ją albo wskaż inny folder"));
    if (const std::string refused = Refusal(folder); !refused.empty()) throw ImportError(Named(folder, refused));
    const auto noText = [&] {
        return ImportError(Named(folder, "w bibliotece nie ma zaimportowanego tekstu „" + document + "”"));
    };
    std::error_code ec;
    if (!fs::is_directory(folder / SourcesFolderName, ec)) throw noText();
    std::unique_ptr<TLibraryLock> lock = LockLibrary(folder, progress);
    TRemovedVersions removed;
    removed.Document = document;
    if (!lock) return removed;
    TLibrarySources library = ReadLibrarySources(folder, sampleSources);

    std::string path;
    for (const auto& [name, text] : library.Sources)
        if (NameOf(text) == document) path = name;
    std::vector<TVersionText> versions = path.empty() ? std::vector<TVersionText>{} : library.TakeVersions(path);
    if (versions.empty()) throw noText();
    std::stable_sort(versions.begin(), versions.end(),
                     [](const TVersionText& a, const TVersionText& b) { return NewerVersion(a.Info, b.Info); });
    std::vector<TVersionText> kept;
    for (TVersionText& v : versions)
        if (version.empty() || v.Info.Id == version)
            removed.Removed.push_back(v.Info.Id);
        else
            kept.push_back(std::move(v));
    if (removed.Removed.empty()) throw NoVersionError(version);

    if (!kept.empty()) {
        removed.Shown = kept.front().Info.Id;
        library.PutVersions(path, std::move(kept));
    } else if (const int code = CodeOfActTitle(document); code >= 0) {
        // The code's text from the sample, as the first import found it.
        std::string sample;
        for (const auto& [name, text] : ReadTexts(sampleSources))
            if (NameOf(text) == document) sample = text;
        if (sample.empty())
            throw ImportError(Named(folder, "nie ma tekstu przykładowego „" + document + "”, do którego kodeks mógłby wrócić (" +
                                                DisplayPath(sampleSources) + ")"));
        library.Sources[path] = std::move(sample);
        removed.Sample = true;
    } else {
        library.Sources.erase(path);
        removed.Gone = true;
    }
    if (!InstallLibrarySources(folder, library, progress)) return {document, {}, {}, false, false};
    return removed;
}

} // namespace lexoria
