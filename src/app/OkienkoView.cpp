// The main window's view settings: fonts, background colour, close buttons, toolbar style,
// and which lists are shown.
#include "Okienko.h"
#include "ToolbarButton.h"


#include <QLabel>
#include <QProgressBar>
#include <QToolBar>
#include <cfenv>
#include <cmath>

namespace lexoria {

void TfLexoria::tbLexoriaClick() { FCodeList->setVisible(!FCodeList->isVisible()); }

void TfLexoria::tbSpisTresciClick() { FContentsList->setVisible(!FContentsList->isVisible()); }

void TfLexoria::Czcionka1Click()
{
    TRVStyle& table = FStyles->Style;
    const TFontInfo& body = table.TextStyles[BodyStyle];
    TFontChoice current;
    current.Font = QFont(QString::fromStdString(body.FontName), body.Size);
    current.Font.setBold(body.Bold);
    current.Font.setItalic(body.Italic);
    current.Font.setUnderline(body.Underline);
    current.Font.setStrikeOut(body.StrikeOut);
    current.Color = ResolveStyleColor(palette(), body.Color);
    if (const auto chosen = FDialogs->ChooseFont(this, current)) {
        const QFont& f = chosen->Font;
        // A font given in pixels has no point size: its size then stays as it was.
        const int size = f.pointSize() > 0 ? f.pointSize() : body.Size;
        const double r = body.Size > 0 ? double(size) / double(body.Size) : 1.0;
        if (f.bold() || f.italic() || f.underline() || f.strikeOut())
            FDialogs->Message(this, QStringLiteral("Zostały wybrane opcje stylu czcionki, które nie zostaną uwzględnione"));
        std::fesetround(FE_TONEAREST); // an exact half goes to the even neighbour
        for (TFontInfo& style : table.TextStyles) {
            style.FontName = f.family().toStdString();
            style.Size = int(std::clamp(std::nearbyint(style.Size * r), 1.0, 1000.0));
            style.Color = StyleColorOf(chosen->Color);
        }
    }
    if (!FTabs || FTabs->count() == 0) return;
    ShowProgress(QStringLiteral("Czcionki:"), FTabs->count());
    for (int i = 0; i < FTabs->count(); ++i) {
        if (auto* viewer = FTabs->widget(i)->findChild<TRichView*>()) {
            viewer->FormatDocument();
            viewer->viewport()->repaint();
        }
        FProgressBar->setValue(i + 1);
    }
    FProgressLabel->hide();
    FProgressBar->hide();
}

void TfLexoria::Kolorta1Click()
{
    const QColor current = ResolveStyleColor(palette(), FStyles->Style.Color);
    if (const auto chosen = FDialogs->ChooseColor(this, current)) {
        FStyles->Style.Color = StyleColorOf(*chosen);
        if (TRichView* viewer = ActiveViewer()) viewer->viewport()->update();
    }
    FCodeList->update();
    FContentsList->update();
}

// Before the first document there is no tab control yet: the command then only changes the
// setting that the tab control will be created with (its captions say which).
void TfLexoria::Duzewylczniki1Click()
{
    const bool nowSmall = FLargeButtons->text() != QStringLiteral("Duże wyłączniki");
    if (FTabs) FTabs->SetSmallCloseBtn(nowSmall);
    const QString caption = nowSmall ? QStringLiteral("Duże wyłączniki") : QStringLiteral("Małe wyłączniki");
    FLargeButtons->setText(caption);
    FLargeButtonsTab->setText(caption);
    if (FTabs) {
        // The window's font is sized in pixels, so the step is a pixel rather than a point.
        QFont f = FTabs->font();
        const bool points = f.pointSize() > 0;
        const int size = points ? f.pointSize() : f.pixelSize();
        points ? f.setPointSize(size + 1) : f.setPixelSize(size + 1);
        FTabs->setFont(f);
        points ? f.setPointSize(size) : f.setPixelSize(size);
        FTabs->setFont(f);
    }
    tOdswiezTablica.start();
}

void TfLexoria::SetButtonStyle(Qt::ToolButtonStyle style)
{
    FToolbar->setToolButtonStyle(style);
    int height = 0;
    for (TToolbarButton* button : FToolbar->findChildren<TToolbarButton*>()) {
        button->setToolButtonStyle(style);
        button->updateGeometry();
        height = std::max(height, button->sizeHint().height());
    }
    FToolbar->adjustSize();
    // The panel takes the buttons' height, and the rest of the window moves with it.
    FToolbarPanel->setFixedHeight(std::max(height, 22));
}

void TfLexoria::Ikony1Click() { SetButtonStyle(Qt::ToolButtonIconOnly); }

void TfLexoria::Ikonyiteksty1Click() { SetButtonStyle(Qt::ToolButtonTextUnderIcon); }

void TfLexoria::eksty1Click() { SetButtonStyle(Qt::ToolButtonTextOnly); }

} // namespace lexoria
