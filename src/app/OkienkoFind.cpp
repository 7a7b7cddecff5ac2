// The main window's find bar and go to an article.
#include "Okienko.h"

#include "Address.h"
#include "Cp1250.h"
#include "DocumentText.h"
#include "FindBar.h"
#include "FindRanges.h"
#include "Folding.h"
#include "GoToBox.h"

#include <QLineEdit>

#include <algorithm>

namespace lexoria {

namespace {

// Two matches at the same line and start are neither before the other, so a search for the first
// match not before a given one finds that same match again if it is still there.
bool Before(const TMatch& a, const TMatch& b) { return a.Line != b.Line ? a.Line < b.Line : a.Start < b.Start; }

} // namespace

// The tab index doubles as the index into FDocuments, so both must keep the same order. The result
// is null without tabs, with no current page (index -1) or when the index has no entry.
TDocumentEntry* TfLexoria::ActiveEntry()
{
    if (!FTabs) return nullptr;
    const int active = FTabs->currentIndex();
    return active >= 0 && std::size_t(active) < FDocuments.size() ? &FDocuments[std::size_t(active)] : nullptr;
}

void TfLexoria::ZnajdzClick()
{
    if (FFindBar->isVisible() && !FFindBar->Query().isEmpty()) {
        FindNext();
        return;
    }
    // Taken before Open(): a bar already on show with an empty query skips the new search.
    const bool opening = !FFindBar->isVisible();
    FFindBar->Open();
    // After Open(), because the layout gives the bar room only while it is visible, and before the
    // search, so that scrolling to a match reckons with the room left.
    pPoleResize();
    if (opening) RunFind();
}

// Searches the active document anew: after every keystroke, a change of "Całe wyrazy" and a
// switch of tabs. The match that was current stays current when it still matches; otherwise
// the first one after it.
void TfLexoria::RunFind()
{
    if (!FFindBar->isVisible()) return;
    const bool anchored = FFindCurrent >= 0 && std::size_t(FFindCurrent) < FFindMatches.size();
    // A copy, since the list holding the match is emptied next.
    const TMatch anchor = anchored ? FFindMatches[std::size_t(FFindCurrent)] : TMatch{};
    FFindMatches.clear();
    FFindCurrent = -1;
    TRichView* viewer = ActiveViewer();
    TDocumentEntry* entry = ActiveEntry();
    if (FTabs)
        for (int i = 0; i < FTabs->count(); ++i)
            if (auto* other = FTabs->widget(i)->findChild<TRichView*>(); other && other != viewer) other->ClearHighlights();
    if (viewer && entry) {
        std::string query;
        // A query that Windows-1250 cannot hold matches nothing.
        if (Utf8ToCp1250(FFindBar->Query().toStdString(), query)) {
            // Built at the first search of this document and kept in its entry, so later
            // keystrokes reuse it; it mirrors Plik as it was then.
            if (!entry->Folded) entry->Folded = std::make_shared<const TFoldedDocument>(entry->Plik);
            FFindMatches = FindMatches(*entry->Folded, query, FFindBar->WholeWords());
        }
        if (!FFindMatches.empty()) {
            FFindCurrent = 0;
            if (anchored) {
                const auto at = std::find_if(FFindMatches.begin(), FFindMatches.end(),
                                             [&](const TMatch& m) { return !Before(m, anchor); });
                FFindCurrent = at == FFindMatches.end() ? 0 : int(at - FFindMatches.begin());
            }
        }
        // Runs for an empty result too, with -1 as the current match, so that highlights of the
        // former query are replaced.
        viewer->SetHighlights(MatchRanges(viewer->Document(), entry->Map, FFindMatches), FFindCurrent);
        if (FFindCurrent >= 0) viewer->ScrollIntoView(viewer->Highlights()[std::size_t(FFindCurrent)].Start);
    }
    FFindBar->ShowCount(FFindCurrent, int(FFindMatches.size()));
}

void TfLexoria::ShowFindMatch(int index)
{
    TRichView* viewer = ActiveViewer();
    if (!viewer || FFindMatches.empty()) return;
    const int count = int(FFindMatches.size());
    // The remainder keeps the sign of the index, hence the added count: of 5 matches, -1 gives -1
    // + 5 = 4, the last, and 5 gives 0, the first.
    FFindCurrent = (index % count + count) % count; // wrapping at both ends
    viewer->SetCurrentHighlight(FFindCurrent);
    if (std::size_t(FFindCurrent) < viewer->Highlights().size())
        viewer->ScrollIntoView(viewer->Highlights()[std::size_t(FFindCurrent)].Start);
    FFindBar->ShowCount(FFindCurrent, count);
}

void TfLexoria::FindNext()
{
    // This cannot loop: ZnajdzClick comes back here only when the bar is visible.
    if (!FFindBar->isVisible()) {
        ZnajdzClick();
        return;
    }
    ShowFindMatch(FFindCurrent + 1);
}

void TfLexoria::FindPrevious()
{
    if (!FFindBar->isVisible()) {
        ZnajdzClick();
        return;
    }
    ShowFindMatch(FFindCurrent - 1);
}

// The text stays scrolled where the current match was.
void TfLexoria::CloseFind()
{
    FFindBar->hide();
    FFindMatches.clear();
    FFindCurrent = -1;
    if (FTabs)
        for (int i = 0; i < FTabs->count(); ++i)
            if (auto* viewer = FTabs->widget(i)->findChild<TRichView*>()) viewer->ClearHighlights();
    // Must follow hide(), so that the tabs get the bar's room back.
    pPoleResize();
    if (TRichView* viewer = ActiveViewer()) viewer->setFocus();
}

void TfLexoria::PrzejdzClick()
{
    // Created at first use and kept for later ones, with the window as its parent.
    if (!FGoToBox) FGoToBox = new TGoToBox(this, [this](const QString& address) { return GoToAddress(address); });
    FGoToBox->Open();
}

QString TfLexoria::GoToAddress(const QString& text)
{
    const TAddressResult parsed = ParseAddress(text.toStdString());
    if (!parsed.Address) return QString::fromStdString(parsed.Error);
    const TAddress& address = *parsed.Address;
    if (!address.Code.empty()) {
        // The position in the catalogue serves as the row in the code list.
        const auto held = std::find(FCatalogue.begin(), FCatalogue.end(), address.Code);
        if (held == FCatalogue.end()) return QString::fromStdString(NotInLibraryMessage(address.Code));
        OpenFromCodeList(int(held - FCatalogue.begin()));
    }
    // Fetched only now, since opening the named code may have changed the active tab.
    TRichView* viewer = ActiveViewer();
    TDocumentEntry* entry = ActiveEntry();
    if (!viewer || !entry) return QStringLiteral("Najpierw otwórz jakiś kodeks z listy kodeksów.");
    const std::optional<std::size_t> line = FindArticle(entry->Plik, address);
    // A code named in the address stays open in front even when the article is not found.
    if (!line) {
        const std::string title = Cp1250::FromQString(FTabs->tabText(FTabs->currentIndex()));
        return QString::fromStdString(NoArticleMessage(address, title));
    }
    const TRVDocument& doc = viewer->Document();
    const auto length = std::uint32_t(LineText(entry->Plik[*line]).size());
    const TTextPosition start = PositionInLine(doc, entry->Map, *line, 0, false);
    viewer->ScrollToTop(start);
    viewer->FlashRange({start, PositionInLine(doc, entry->Map, *line, length, true)}, 1500);
    // The table of contents shows the heading that holds the line.
    const auto& lines = entry->Map.ContentsLines;
    const auto after = std::upper_bound(lines.begin(), lines.end(), std::uint32_t(*line));
    if (after != lines.begin()) {
        FUpdatingList = true;
        FContentsList->setCurrentRow(int(after - lines.begin()) - 1);
        FUpdatingList = false;
    }
    viewer->setFocus();
    return {};
}

} // namespace lexoria
