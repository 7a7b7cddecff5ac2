/*
 * Builds and runs the print preview dialog: a scrollable page picture, buttons to turn pages, and
 * the choice of what to print. It draws no page itself. Turning a page changes FCurrentPage and
 * the caption and posts PrintPageEvent to the main window, and a picture comes in through
 * SetPageImage. The page count must be set before the dialog is shown, because showEvent takes the
 * caption and the range limits from it. After closing, the result code tells printing, PDF and
 * cancelling apart, and Chosen, From and To give the range.
 */
#include "PrintFrm.h"

#include "PostedEvents.h"
#include "WindowPlacement.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace lexoria {

TfrmPrint::TfrmPrint(QWidget* mainWindow) : QDialog(mainWindow), FMainWindow(mainWindow)
{
    setWindowTitle(QStringLiteral("Podgląd wydruku"));
    resize(838, 754);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    FScroll = new QScrollArea(this); // sbPolePodgladuWydruku
    // The holder keeps the size that SetPageImage and Centre give it; a resizable one would be
    // fitted to the viewport by the scroll area.
    FScroll->setWidgetResizable(false);
    FScroll->setBackgroundRole(QPalette::Button);
    auto* holder = new QWidget;
    FImage = new QLabel(holder); // iStronaWydruku
    FScroll->setWidget(holder);
    column->addWidget(FScroll, 1);

    auto* panel = new QWidget(this); // Panel1
    panel->setFixedHeight(42 + 20);
    auto* row = new QHBoxLayout(panel);
    FPrevious = new QPushButton(QStringLiteral("Poprzednia"), panel);
    FNext = new QPushButton(QStringLiteral("Następna"), panel);
    // Push buttons in a QDialog are auto-default and take Enter while focused. Switched off here,
    // so that Enter on a paging button still means Drukuj.
    FPrevious->setAutoDefault(false);
    FNext->setAutoDefault(false);
    row->addWidget(FPrevious);
    row->addWidget(FNext);
    auto* range = new QGroupBox(QStringLiteral("Zakres drukowania"), panel); // gbZakres
    auto* rangeRow = new QHBoxLayout(range);
    rangeRow->setContentsMargins(6, 0, 6, 0);
    FAll = new QRadioButton(QStringLiteral("Wszystkie"), range);
    FCurrent = new QRadioButton(QStringLiteral("Bieżąca"), range);
    FFromTo = new QRadioButton(QStringLiteral("Z zakresu od:"), range);
    FAll->setChecked(true);
    FFrom = new QSpinBox(range); // eOd with udOd
    FTo = new QSpinBox(range);   // eDo with udDo
    for (QSpinBox* box : {FFrom, FTo}) {
        // Only page 1 is possible until showEvent sets the document's real maximum.
        box->setRange(1, 1);
        box->setValue(1);
        // A text that is not a page number of the document is not taken: the box keeps its
        // last valid number.
        box->setKeyboardTracking(true);
        box->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    }
    rangeRow->addWidget(FAll);
    rangeRow->addWidget(FCurrent);
    rangeRow->addWidget(FFromTo);
    rangeRow->addWidget(FFrom);
    rangeRow->addWidget(new QLabel(QStringLiteral("do:"), range));
    rangeRow->addWidget(FTo);
    row->addWidget(range);
    row->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("Drukuj"), panel);
    ok->setObjectName(QStringLiteral("bDrukuj"));
    auto* pdf = new QPushButton(QStringLiteral("Zapisz jako PDF…"), panel);
    pdf->setObjectName(QStringLiteral("bZapiszPdf"));
    pdf->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Odrzuć"), panel);
    ok->setDefault(true);
    row->addWidget(ok);
    row->addWidget(pdf);
    // A third way to close, with its own result beside those of accept and reject.
    connect(pdf, &QPushButton::clicked, this, [this] { done(SavePdfResult); });
    row->addWidget(cancel);
    column->addWidget(panel);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FPrevious, &QPushButton::clicked, this, &TfrmPrint::bPoprzedniaClick);
    connect(FNext, &QPushButton::clicked, this, &TfrmPrint::bNastepnaClick);
    connect(FAll, &QRadioButton::clicked, this, [this] { SetRangeEnabled(false); });
    connect(FCurrent, &QRadioButton::clicked, this, [this] { SetRangeEnabled(false); });
    connect(FFromTo, &QRadioButton::clicked, this, [this] { SetRangeEnabled(true); });
    // "od" never ends above "do": raising "od" past "do" snaps it back, lowering "do" below
    // "od" lifts it.
    connect(FFrom, &QSpinBox::valueChanged, this, [this] {
        // Setting the value fires this signal again, but the two are equal by then and the chain
        // ends. With "do" at 3, raising "od" to 4 puts it back to 3.
        if (FTo->value() < FFrom->value()) FFrom->setValue(FTo->value());
    });
    connect(FTo, &QSpinBox::valueChanged, this, [this] {
        if (FTo->value() < FFrom->value()) FTo->setValue(FFrom->value());
    });
}

void TfrmPrint::UpdatePageCaption()
{
    // Polish wants the genitive after "z": "z 1 strony", but "z 5 stron".
    setWindowTitle(QStringLiteral("Podgląd wydruku: %1 strona z %2%3")
                       .arg(FCurrentPage)
                       .arg(FPageCount)
                       .arg(FPageCount == 1 ? QStringLiteral(" strony") : QStringLiteral(" stron")));
}

void TfrmPrint::SetRangeEnabled(bool enabled)
{
    FFrom->setEnabled(enabled);
    FTo->setEnabled(enabled);
}

// Each opening: the caption, the range limits of this document, the range boxes disabled.
// A range kept from an earlier, longer document is brought within this one's pages.
void TfrmPrint::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    MoveToScreenCentre(*this);
    UpdatePageCaption();
    // Limited to 32767 before the narrowing, so the 16-bit value cannot turn negative; a count of
    // 0 still gives the range 1 to 1.
    const int maximum = std::max(1, int(std::int16_t(std::min(FPageCount, 32767))));
    for (QSpinBox* box : {FTo, FFrom}) {
        // Lowering the maximum may change the value, and the handlers would then compare one
        // adjusted box with one not yet adjusted. Clamped silently, "od" stays at or below "do": 8
        // to 12 becomes 5 to 5 in a document of five pages.
        const QSignalBlocker block(box);
        box->setMaximum(maximum);
    }
    SetRangeEnabled(false);
    Centre();
}

void TfrmPrint::SetPageImage(const QImage& image)
{
    FImage->setPixmap(QPixmap::fromImage(image));
    // No layout manages the label or its holder, so both are sized by hand to the new picture.
    FImage->resize(image.size());
    FImage->parentWidget()->resize(image.size());
    Centre();
}

void TfrmPrint::Centre()
{
    QWidget* holder = FImage->parentWidget();
    // The holder is never narrower than the viewport, which leaves room to centre a small page. In
    // a viewport of 800, a picture of 600 goes to x = 100, while one of 1000 starts at 0 and is
    // scrolled.
    holder->resize(std::max(FScroll->viewport()->width(), FImage->width()), FImage->height());
    FImage->move((FScroll->viewport()->width() - FImage->width()) / 2 > 0
                     ? (FScroll->viewport()->width() - FImage->width()) / 2
                     : 0,
                 0);
}

void TfrmPrint::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Centre();
}

void TfrmPrint::bPoprzedniaClick()
{
    if (FCurrentPage < 2) return;
    --FCurrentPage;
    UpdatePageCaption();
    // Qt owns and deletes the posted event, which is handled later from the event loop. It carries
    // only its type, so the page to show has to be taken from this dialog's state, already updated
    // here.
    if (FMainWindow) QCoreApplication::postEvent(FMainWindow, new QEvent(PrintPageEvent));
}

void TfrmPrint::bNastepnaClick()
{
    // Also stops at once when there are no pages.
    if (FCurrentPage >= FPageCount) return;
    ++FCurrentPage;
    UpdatePageCaption();
    if (FMainWindow) QCoreApplication::postEvent(FMainWindow, new QEvent(PrintPageEvent));
}

TfrmPrint::Range TfrmPrint::Chosen() const
{
    if (FCurrent->isChecked()) return Range::Current;
    if (FFromTo->isChecked()) return Range::FromTo;
    return Range::All;
}

// The boxes return their numbers whatever the choice, so these two matter only when Chosen gives
// FromTo.
int TfrmPrint::From() const { return FFrom->value(); }
int TfrmPrint::To() const { return FTo->value(); }

} // namespace lexoria
