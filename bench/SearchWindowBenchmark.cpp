// The window's library search as a user meets it: from Enter in the search box to the
// results painted, on the library that `bench_search --keep DIR` generated and indexed.
//   bench_search_window DIR
// Each query is typed, then timed from its Enter to the summary's "Wyników: N" with the
// results list painted; median and 99th percentile over a few rounds.
#include "NoDialogs.h"
#include "Okienko.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace lexoria;
namespace fs = std::filesystem;

namespace {


double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || !fs::exists(fs::path(argv[1]) / "cache" / "lexoria" / "index.sqlite")) {
        std::fprintf(stderr, "usage: bench_search_window DIR (a library kept by bench_search --keep DIR)\n");
        return 2;
    }
    const fs::path dir = fs::absolute(argv[1]);
    // The kept index is the window's cache; nothing of the user's is read or written.
    const fs::path scratch = fs::temp_directory_path() / ("lexoria-bench-window-" + std::to_string(getpid()));
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString((dir / "cache").string()));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((scratch / "data").string()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((scratch / "config").string()));
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TfLexoria window(dir, std::make_shared<bench::NoDialogs>());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    auto* box = window.findChild<QLineEdit*>("eSzukajWBibliotece");
    auto* summary = window.findChild<QLabel*>("lWynikiWyszukiwania");
    auto* list = window.findChild<QListWidget*>("lbWyniki");
    if (!box || !summary || !list) return 1;
    // Words of the generated library: rare and frequent words, phrases, prefixes, pairs.
    const char* queries[] = {"zmieniony", "iwo", "tory", "posc", "\"ustawy z dnia\"", "\"ee hg\"", "prze*", "niep*",
                             "dnia przez", "hr krecha", "romanom ee", "calce", "krecha", "forbes", "wel"};
    std::vector<double> times;
    for (int round = 0; round < 3; ++round) {
        for (const char* q : queries) {
            box->setFocus();
            box->clear();
            QTest::keyClicks(box, QString::fromUtf8(q));
            summary->clear();
            QElapsedTimer timer;
            timer.start();
            QTest::keyClick(box, Qt::Key_Return);
            while (!summary->text().startsWith(QStringLiteral("Wyników")) && !summary->text().startsWith(QStringLiteral("Brak")))
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            list->viewport()->repaint();
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (round == 0 && std::getenv("LEXORIA_BENCH_VERBOSE"))
                std::printf("  %8.2f ms  %s: %s\n", times.back(), q, summary->text().toUtf8().constData());
        }
    }
    std::printf("window search, Enter to painted results (%zu): median %.1f ms, 99th %.1f ms\n", times.size(),
                Percentile(times, 0.5), Percentile(times, 0.99));
    window.WaitForIndex();
    fs::remove_all(scratch);
    return 0;
}
