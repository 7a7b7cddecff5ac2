// Shows one document of the built sample library in a viewer window: for looking at the
// viewer before the browser's main window exists, and for screenshots.
#include "DataFolder.h"
#include "Pliki.h"
#include "Renderer.h"
#include "TRichView.h"

#include <QApplication>
#include <QTimer>

#include <iostream>

using namespace lexoria;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::string name = argc > 1 ? argv[1] : "Kodeks cywilny";
    CollectingSink sink;
    TPliki pliki(sink);
    pliki.LoadDictionary(std::filesystem::path(LEXORIA_PROGRAM_DIR) / DictionaryFileName);
    TStringList main, footnotes, catalogue, contents;
    TPlik plik;
    pliki.LoadDocument(std::filesystem::path(LEXORIA_PROGRAM_DIR) / DataFolderName / "", name, main, footnotes, plik,
                       LineMode::Collect, BlockRead::Block, catalogue);
    TRichView view;
    view.resize(900, 700);
    view.Document().FirstJumpNo = FirstMarkerJump;
    TAktywne aktywne;
    RenderLines(plik, view.Document(), contents, aktywne);
    view.FormatDocument();
    view.setWindowTitle(QString::fromStdString(name));
    QObject::connect(&view, &TRichView::Jump, [](int n) { std::cout << "jump " << n << std::endl; });
    view.show();
    if (argc > 2) view.ScrollToY(view.CheckpointY(std::atoi(argv[2])));
    return app.exec();
}
