#include "DataFolder.h"

namespace lexoria {

std::filesystem::path ParentFolder(const std::filesystem::path& folder)
{
    std::filesystem::path p = folder;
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
    if (catalogue.empty()) {
        folder = ParentFolder(programFolder) / DataFolderName / "";
        pliki.LoadDocument(folder, CatalogueProbe, mainLines, footnoteLines, plik, LineMode::Collect, BlockRead::CatalogueOnly, catalogue);
    }
    return folder;
}

} // namespace lexoria
