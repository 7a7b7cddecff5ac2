#pragma once
// The print preview: one page at a time, the paging buttons, and the choice of what to
// print (all pages, the page shown, or a range). The page images come from the main window,
// which the preview asks by a posted event.

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;

namespace lexoria {

class TfrmPrint : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPrint(QWidget* mainWindow);
    // The result when the dialog closes with its PDF button.
    static constexpr int SavePdfResult = 2;

    // The document's page count and the page shown (from 1); the caption follows when the
    // preview is shown or paged.
    void SetPages(int pageCount, int currentPage)
    {
        FPageCount = pageCount;
        FCurrentPage = currentPage;
    }
    int PageCount() const { return FPageCount; }
    int CurrentPage() const { return FCurrentPage; }

    void UpdatePageCaption();
    void SetPageImage(const QImage& image);
    void bPoprzedniaClick();
    void bNastepnaClick();

    enum class Range { All, Current, FromTo };
    Range Chosen() const;
    int From() const;
    int To() const;

    QRadioButton* rbWszystkie() const { return FAll; }
    QRadioButton* rbBiezaca() const { return FCurrent; }
    QRadioButton* rbZZakresu() const { return FFromTo; }
    QSpinBox* udOd() const { return FFrom; }
    QSpinBox* udDo() const { return FTo; }
    QLabel* iStronaWydruku() const { return FImage; }
    QPushButton* bPoprzednia() const { return FPrevious; }
    QPushButton* bNastepna() const { return FNext; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Centre();

    int FPageCount = 0;
    int FCurrentPage = 1;
    void SetRangeEnabled(bool enabled);

    QWidget* FMainWindow;
    QScrollArea* FScroll;
    QLabel* FImage;
    QPushButton* FPrevious;
    QPushButton* FNext;
    QRadioButton* FAll;
    QRadioButton* FCurrent;
    QRadioButton* FFromTo;
    QSpinBox* FFrom;
    QSpinBox* FTo;
};

} // namespace lexoria
