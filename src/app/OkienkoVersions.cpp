// The main window and the versions of an act: which one a tab shows, picking another in the
// tab's version bar, and removing one from the library.
#include "Okienko.h"

#include "ActImport.h"
#include "Address.h"
#include "Cp1250.h"
#include "FindBar.h"
#include "Folding.h"
#include "FootnoteWindows.h"
#include "Navigator.h"
#include "SearchPanel.h"
#include "VersionBar.h"

#include <QStatusBar>

namespace lexoria {

std::string TfLexoria::VersionKey(const TDocumentId& id, const std::string& version) const
{
    if (version.empty() || !FLibrary) return {};
    for (const TVersionInfo& v : FLibrary->Versions(id))
        if (v.Id == version) return v.Shown ? std::string() : version;
    return {}; // a version no longer held: the default one
}

void TfLexoria::FillVersionBar(TDocumentTab& tab)
{
    std::vector<TVersionInfo> versions = FLibrary ? FLibrary->Versions(tab.Id()) : std::vector<TVersionInfo>{};
    std::string shown = tab.Version();
    if (shown.empty()) {
        const auto standard = std::find_if(versions.begin(), versions.end(), [](const TVersionInfo& v) { return v.Shown; });
        if (standard != versions.end()) shown = standard->Id;
        else if (!versions.empty()) shown = versions.front().Id;
    }
    tab.VersionBar()->SetVersions(std::move(versions), shown);
}

std::int32_t TfLexoria::LineInTab(const TDocumentTab& tab, const std::string& version, std::int32_t line)
{
    if (line < 0 || version == tab.Version()) return line;
    const std::int32_t last = std::int32_t(std::max<std::size_t>(tab.Plik().size(), 1) - 1);
    const TPlik* text = FNavigator->Text(tab.Id(), version);
    if (!text || std::size_t(line) >= text->size()) return std::min(line, last);
    return PlaceInNewText(tab, line, ProvisionLabel(*text, std::size_t(line))).Line;
}

void TfLexoria::ShowVersion(TDocumentTab& tab, const std::string& picked)
{
    const std::string version = VersionKey(tab.Id(), picked);
    if (version == tab.Version()) {
        FillVersionBar(tab); // the picker marks the version shown again
        return;
    }
    const std::int32_t line = std::max(tab.TopLine(), 0);
    const std::string label = ProvisionLabel(tab.Plik(), std::size_t(line));
    TOpenedDocument document;
    try {
        // Read first: a version that cannot be read leaves the tab as it was.
        document = FLibrary->Open(tab.Id(), version);
    } catch (...) {
        FillVersionBar(tab);
        throw;
    }
    FNavigator->HidePreview();
    // The footnote windows of the text shown before hold its footnotes.
    FFootnotes->CloseFor(tab.CodeIndex());
    tab.SetVersion(version);
    RenderTab(tab, document);
    if (tab.Plik().size() > 0) tab.GoTo(PlaceInNewText(tab, line, label));
    if (&tab == ActiveTab()) {
        MarkReadingPlace(tab);
        FFindBar->Resync(); // what is sought is sought in this text
    }
}

void TfLexoria::RemoveShownVersion(TDocumentTab& tab)
{
    const TVersionInfo* shown = tab.VersionBar()->ShownVersion();
    if (!shown) return;
    const TVersionInfo removed = *shown;
    const QString caption = QString::fromStdString(VersionCaption(removed));
    const QString name = tab.ShownName(true);
    if (!FDialogs->OkCancel(this, QStringLiteral("Usuń wersję"),
                            QStringLiteral("Czy na pewno usunąć z biblioteki wersję:\r\n%1\r\n(%2)?").arg(caption, name),
                            BoxIcon::Question))
        return;
    // The tab goes on with the version after it in the list (the next older), else the one
    // before it.
    const std::vector<TVersionInfo>& versions = tab.VersionBar()->Versions();
    std::string next;
    for (std::size_t i = 0; i < versions.size(); ++i)
        if (versions[i].Id == removed.Id) {
            if (i + 1 < versions.size()) next = versions[i + 1].Id;
            else if (i > 0) next = versions[i - 1].Id;
        }
    const TDocumentId id = tab.Id();
    // The act as the library names it: a code's title, an entry's reference.
    const std::string document = id.IsCode() ? Cp1250ToUtf8(FLibrary->Title(id)) : id.JournalName();
    const int index = FTabs->indexOf(&tab);
    const std::int32_t line = std::max(tab.TopLine(), 0);
    const std::string label = ProvisionLabel(tab.Plik(), std::size_t(line));
    // Throws with the reason, the library as it was; nothing removed: the wait for another
    // writer was given up.
    if (FImport->RemoveVersion(document, removed.Id).Removed.empty()) return;

    // The library read anew, as after an import: its generation is a new one. Only this
    // act's tab held what changed; it opens again in its place.
    FTabs->ShowPage(index);
    CloseDocument(index, false);
    FLibrary = std::make_unique<TLibrary>(FProgramFolder / DictionaryFileName, *FSink);
    FCodeList->Update([&] { FCodeList->clear(); });
    ResolveDataFolder();
    if (FSearch->Worker()) FSearch->Worker()->Refresh();
    RefreshCodeList(true);
    const QString note = QStringLiteral("Usunięto wersję: %1").arg(caption);
    TDocumentTab* again = FLibrary->Holds(id) ? Bring(id) : nullptr;
    if (!again) {
        statusBar()->showMessage(note, 10000);
        return;
    }
    FTabs->MovePage(FTabs->indexOf(again), std::min(index, FTabs->count() - 1));
    if (!next.empty()) ShowVersion(*again, next);
    if (again->Plik().size() > 0) Show(PlaceInNewText(*again, line, label));
    UpdateCaption();
    RefreshCodeList(true);
    SyncActiveDocument();
    statusBar()->showMessage(note, 10000);
}

} // namespace lexoria
