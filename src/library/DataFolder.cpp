/*
 * Finds the library and its companion files by trying candidate folders in a fixed order.
 * LocateLibrary looks at the user's own library, then at the program's folder and its parent
 * through ResolveDataFolder, then at the XDG data folders. The program's candidates are judged by
 * reading a catalogue through TPliki, the others by whether a volume file exists. Environment
 * variables are read through one helper, so a caller's Environment replaces the process
 * environment throughout. Nothing is remembered between calls: each one looks at the disk again.
 */
#include "DataFolder.h"

namespace lexoria {

// The result ends in a separator: "/opt/app/" first becomes "/opt/app", and its parent is then
// returned as "/opt/".
std::filesystem::path ParentFolder(const std::filesystem::path& folder)
{
    std::filesystem::path p = folder;
    // Without this, parent_path() of "/opt/app/" would give "/opt/app", the same folder again.
    if (!p.has_filename()) p = p.parent_path(); // drop one trailing separator
    if (p == p.root_path() || !p.has_relative_path()) return {};
    return p.parent_path() / "";
}

std::filesystem::path ResolveDataFolder(TPliki& pliki, const std::filesystem::path& programFolder,
                                        TStringList& catalogue)
{
    TStringList mainLines, footnoteLines;
    TPlik plik;
    catalogue.clear();
    std::filesystem::path folder = programFolder / DataFolderName / "";
    pliki.LoadDocument(folder, CatalogueProbe, mainLines, footnoteLines, plik, LineMode::Collect, BlockRead::CatalogueOnly, catalogue);
    // An empty catalogue is the only sign of failure looked at here, which is why it is cleared
    // before the first attempt.
    if (catalogue.empty()) {
        folder = ParentFolder(programFolder) / DataFolderName / "";
        pliki.LoadDocument(folder, CatalogueProbe, mainLines, footnoteLines, plik, LineMode::Collect, BlockRead::CatalogueOnly, catalogue);
    }
    return folder;
}

namespace {

// An unset variable reads as an empty string, so callers treat unset and empty alike. An empty
// Environment falls back to the process environment.
std::string Variable(const Environment& environment, const char* name)
{
    const char* v = environment ? environment(name) : std::getenv(name);
    return v ? std::string(v) : std::string();
}

// The XDG data folders + "lexoria", in order; relative paths are ignored, as the XDG rules say.
std::vector<std::filesystem::path> XdgDataFolders(const Environment& environment)
{
    const auto get = [&](const char* name) { return Variable(environment, name); };
    std::vector<std::filesystem::path> folders;
    // The user's folder goes in first, so a caller that stops at the first match prefers it to an
    // installed one.
    if (const std::filesystem::path home = XdgUserFolder("XDG_DATA_HOME", ".local/share", environment); !home.empty())
        folders.push_back(home / "lexoria" / "");
    std::string dirs = get("XDG_DATA_DIRS");
    if (dirs.empty()) dirs = "/usr/local/share/:/usr/share/";
    // For "/a:/b" the pieces start at 0 and 3; the second finds no colon, ends at the string's
    // size 5, and i becomes 6, which ends the loop.
    for (std::size_t i = 0; i <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', i), dirs.size());
        const std::filesystem::path dir = dirs.substr(i, end - i);
        // An empty piece, as between two colons, is not absolute either and drops out here.
        if (dir.is_absolute()) folders.push_back(dir / "lexoria" / "");
        i = end + 1;
    }
    return folders;
}

} // namespace

std::filesystem::path XdgUserFolder(const char* variable, const char* fallback, const Environment& environment)
{
    const auto get = [&](const char* name) { return Variable(environment, name); };
    const std::string set = get(variable);
    // A relative value counts as unset, and the folder under HOME is used instead.
    if (!set.empty() && std::filesystem::path(set).is_absolute()) return set;
    const std::string home = get("HOME");
    return home.empty() ? std::filesystem::path() : std::filesystem::path(home) / fallback;
}

TLibraryLocation LocateLibrary(TPliki& pliki, const std::filesystem::path& programFolder, TStringList& catalogue,
                               const Environment& environment)
{
    TLibraryLocation where;
    // The user's imported library wins over everything else.
    // A folder that holds a library: its data folder, dictionary and codes' catalogue.
    const auto take = [&](const std::filesystem::path& folder) {
        TStringList mainLines, footnoteLines;
        TPlik plik;
        catalogue.clear();
        where.DataFolder = folder / DataFolderName / "";
        where.Dictionary = folder / DictionaryFileName;
        pliki.LoadDocument(where.DataFolder, CatalogueProbe, mainLines, footnoteLines, plik, LineMode::Collect,
                           BlockRead::CatalogueOnly, catalogue);
        where.Found = true;
        // This returns a copy of the captured result, so Searched has to be filled in before take
        // is called.
        return where;
    };
    if (const std::filesystem::path user = UserLibraryFolder(environment); !user.empty()) {
        std::error_code ec;
        // Both parts are required here. A user folder that has the volume but no "sources" does
        // not win at this point, yet it can still be found below, as the first of the XDG folders.
        if (std::filesystem::is_directory(user / "sources", ec) && HoldsLibrary(user / DataFolderName)) {
            where.Searched = {user};
            return take(user);
        }
    }
    where.DataFolder = ResolveDataFolder(pliki, programFolder, catalogue);
    where.Dictionary = programFolder / DictionaryFileName;
    where.Searched = {programFolder / DataFolderName / "", ParentFolder(programFolder) / DataFolderName / ""};
    // What was read decides, not whether a file exists: a folder whose volume yields no catalogue
    // entries counts as holding no library.
    if (!catalogue.empty()) {
        where.Found = true;
        return where;
    }
    for (const std::filesystem::path& folder : XdgDataFolders(environment)) {
        where.Searched.push_back(folder);
        // The first match ends the search, so Searched stops at the folder that was taken.
        if (HoldsLibrary(folder / DataFolderName)) return take(folder);
    }
    // With Found still false, the paths keep the program's own candidates, and Searched lists the
    // folders that were tried.
    return where;
}

std::filesystem::path UserLibraryFolder(const Environment& environment)
{
    const std::filesystem::path home = XdgUserFolder("XDG_DATA_HOME", ".local/share", environment);
    return home.empty() ? home : home / "lexoria" / "";
}

// Only the presence of a regular file is tested, not its content. The error_code overload turns a
// failed lookup into false instead of an exception.
bool HoldsLibrary(const std::filesystem::path& dataFolder)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(dataFolder / "Lexoria.rdu", ec);
}

std::filesystem::path LocateSampleSources(const std::filesystem::path& programFolder, const Environment& environment)
{
    std::error_code ec;
    if (std::filesystem::is_directory(programFolder / "sources", ec)) return programFolder / "sources";
    const std::filesystem::path user = UserLibraryFolder(environment);
    for (const std::filesystem::path& folder : XdgDataFolders(environment)) {
        // The user's folder is built the same way in both functions, so comparing paths is enough
        // to leave it out. When there is no user folder, the empty path matches nothing and no
        // folder is skipped.
        if (folder == user) continue;
        if (std::filesystem::is_directory(folder / "sources", ec)) return folder / "sources";
    }
    return {};
}

// Unlike the search for sample sources, this one does not skip the user's folder, so a copy there
// comes before an installed one.
std::filesystem::path LocateProgramFile(const std::filesystem::path& programFolder, const std::string& name,
                                        const Environment& environment)
{
    std::error_code ec;
    if (std::filesystem::is_regular_file(programFolder / name, ec)) return programFolder / name;
    for (const std::filesystem::path& folder : XdgDataFolders(environment))
        if (std::filesystem::is_regular_file(folder / name, ec)) return folder / name;
    return {};
}

} // namespace lexoria
