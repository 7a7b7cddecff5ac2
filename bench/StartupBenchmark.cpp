// Start-up to a shown main window with the code list filled, and opening the largest code of
// the sample library in it, offscreen.
#include "Okienko.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <benchmark/benchmark.h>

using namespace lexoria;

namespace {

class NoDialogs final : public Dialogs {
public:
    void Message(QWidget*, const QString&) override {}
    bool OkCancel(QWidget*, const QString&, const QString&, BoxIcon) override { return false; }
    std::optional<TFontChoice> ChooseFont(QWidget*, const TFontChoice&) override { return std::nullopt; }
    std::optional<QColor> ChooseColor(QWidget*, const QColor&) override { return std::nullopt; }
    std::optional<TSaveChoice> SaveFile(QWidget*, const QString&, int) override { return std::nullopt; }
    bool ConfirmReplace(QWidget*, const QString&) override { return false; }
    std::optional<QString> SavePdfFile(QWidget*, const QString&) override { return std::nullopt; }
    void Error(QWidget*, const QString&) override {}
    void Run(QDialog&) override {}
    QStringList OpenPdfFiles(QWidget*) override { return {}; }
};

QListWidget* CodeList(TfLexoria& window) { return window.findChild<QListWidget*>("clbSpisKodeksow"); }

void BM_StartUp(benchmark::State& state)
{
    auto dialogs = std::make_shared<NoDialogs>();
    for (auto _ : state) {
        TfLexoria window(LEXORIA_PROGRAM_DIR, dialogs);
        window.show();
        QApplication::processEvents();
        if (CodeList(window)->count() != 15) state.SkipWithError("the code list is not filled");
        QImage screen(window.size(), QImage::Format_RGB32);
        window.render(&screen);
    }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_OpenKodeksCywilny(benchmark::State& state)
{
    auto dialogs = std::make_shared<NoDialogs>();
    TfLexoria window(LEXORIA_PROGRAM_DIR, dialogs);
    window.show();
    QApplication::processEvents();
    QImage screen(window.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        CodeList(window)->setCurrentRow(0); // as a click on the first code
        window.render(&screen);
        state.PauseTiming();
        window.CloseActiveDocument();
        QTest::qWait(20);
        CodeList(window)->setCurrentRow(-1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenKodeksCywilny)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
