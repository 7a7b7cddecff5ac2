#pragma once
// Reading like a browser: the trail of jumps that "Wstecz" and "Dalej" walk, the links found
// in a document's text and the codes they lead into, and the preview of where a link leads
// (shown when the mouse rests on a link, or by the keyboard).

#include "DocumentTab.h"
#include "History.h"
#include "Library.h"
#include "Links.h"

#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <map>
#include <memory>

class QAction;
class QLabel;

namespace lexoria {

// The tooltip-like window of a link's preview: its target's label and the start of its text.
class TLinkPreview final : public QFrame {
public:
    explicit TLinkPreview(QWidget* parent = nullptr);
    // link: the link's rectangle on the screen.
    void Show(const QString& label, const QString& text, const QRect& link);
    QString Label() const;
    QString Text() const;

private:
    QLabel* FLabel;
    QLabel* FText;
};

class TNavigator final : public QObject {
    Q_OBJECT
public:
    static constexpr int PreviewDelay = 300; // ms of the mouse resting on a link
    static constexpr int PreviewLength = 400; // characters of the provision shown

    explicit TNavigator(QWidget* window);

    // The library that links lead into (none: no links to other codes).
    void SetLibrary(TLibrary* library);
    // Finds the links of a document's text and gives them to its tab.
    void FindLinksOf(TDocumentTab& tab);

    // The trail: a jump from where the reader was to where they went.
    void Record(const std::optional<TPlace>& from, const TPlace& to);
    std::optional<TPlace> Back(const TPlace& here);
    std::optional<TPlace> Forward(const TPlace& here);
    QAction* BackAction() const { return FBack; }
    QAction* ForwardAction() const { return FForward; }

    // The mouse rests on link `index` of a tab (-1: on none); after PreviewDelay the preview
    // shows beside it.
    void Hover(TDocumentTab* tab, int index);
    // The preview of a link now, below the link (the keyboard's way).
    void ShowPreview(TDocumentTab* tab, int index);
    void HidePreview();
    TLinkPreview* Preview() const { return FPreview; }
    // Where a link leads, as a jump's target.
    TNavigationTarget TargetOf(const TDocumentTab& tab, int index) const;
    // The line of a code's article (its label folded: "10a", "22^1"), when the library holds both.
    std::optional<std::uint32_t> ArticleLine(int code, const std::string& foldedLabel);
    // A document's text in one of its versions ("": the one shown by default), read once;
    // none when the library cannot read it.
    const TPlik* Text(const TDocumentId& id, const std::string& version);

private:
    void UpdateActions();
    // A code's decoded text and the index of its labels, read once.
    struct TCode {
        TPlik Plik;
        std::unique_ptr<TArticleIndex> Index;
    };
    const TCode* CodeText(int code);
    // Any document's text and index, read once: a code's as CodeText gives it.
    const TCode* DocumentText(const TDocumentId& id);
    // Reads a document into its entry of either cache; one that cannot be read leads no link
    // into it, and its empty entry says so the next time.
    const TCode* Load(TCode& entry, const TDocumentId& id, const std::string& version = {});

    QWidget* FWindow;
    TLibrary* FLibrary = nullptr;
    std::map<int, TCode> FCodes;
    std::map<TDocumentId, TCode> FDocuments;
    // The versions other than the default of documents that tabs show or targets count in.
    std::map<std::pair<TDocumentId, std::string>, TCode> FVersions;
    THistory FHistory;
    QAction* FBack;
    QAction* FForward;
    TLinkPreview* FPreview;
    QTimer FHoverTimer;
    QPointer<TDocumentTab> FHoverTab;
    int FHoverIndex = -1;
};

} // namespace lexoria
