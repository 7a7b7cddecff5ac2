#include "PdfReader.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <fstream>

namespace lexoria {

namespace {

QString Native(const std::filesystem::path& file) { return QString::fromStdU16String(file.u16string()); }

// Runs a program with its arguments and no shell; its standard output and error.
struct TRun {
    bool Started = false;
    int Exit = -1;
    QByteArray Out, Err;
};

TRun Run(const QString& program, const QStringList& arguments)
{
    TRun run;
    QProcess process;
    process.start(program, arguments, QIODevice::ReadOnly);
    run.Started = process.waitForStarted(10000);
    if (!run.Started) return run;
    process.waitForFinished(60000);
    run.Exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
    return run;
}

// What poppler says of a file it could not open, as the user should read it.
std::string Refusal(const QByteArray& err)
{
    if (err.contains("Incorrect password")) return "plik jest chroniony hasłem";
    return "to nie jest plik PDF albo jest uszkodzony lub ucięty";
}

} // namespace

TPdfText ReadPdfWords(const std::filesystem::path& file, const std::function<void(int, int)>& progress,
                      const std::function<bool()>& cancelled)
{
    TPdfText text;
    std::error_code ec;
    // A folder or a pipe is no file to read (a pipe would also keep the reader waiting).
    if (!std::filesystem::is_regular_file(file, ec)) {
        text.Error = std::filesystem::exists(file, ec) ? "to nie jest plik" : "nie ma takiego pliku";
        return text;
    }
    if (std::filesystem::file_size(file, ec) > MaxPdfBytes) {
        text.Error = "plik ma ponad 100 MB";
        return text;
    }
    {
        // A PDF says so in its first bytes; anything else is refused before poppler sees it.
        std::ifstream in(file, std::ios::binary);
        char head[1024] = {};
        in.read(head, sizeof head);
        if (std::string_view(head, std::size_t(in.gcount())).find("%PDF-") == std::string_view::npos) {
            text.Error = "to nie jest plik PDF";
            return text;
        }
    }
    const TRun info = Run(QStringLiteral("pdfinfo"), {QStringLiteral("--"), Native(file)});
    if (!info.Started) {
        text.Error = "brak programu pdfinfo (pakiet poppler-utils)";
        return text;
    }
    if (info.Exit != 0) {
        text.Error = Refusal(info.Err);
        return text;
    }
    for (const QByteArray& line : info.Out.split('\n'))
        if (line.startsWith("Pages:")) text.PageCount = line.mid(6).trimmed().toInt();
    if (text.PageCount > MaxPdfPages) {
        text.Error = "plik ma ponad 5000 stron";
        return text;
    }

    // The words, read as they come, a page counted at each of its starts.
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("--"), Native(file),
                   QStringLiteral("-")},
                  QIODevice::ReadOnly);
    if (!process.waitForStarted(10000)) {
        text.Error = "brak programu pdftotext (pakiet poppler-utils)";
        return text;
    }
    QByteArray out;
    int pages = 0;
    while (process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(100);
        const QByteArray more = process.readAllStandardOutput();
        if (!more.isEmpty()) {
            const qsizetype from = std::max<qsizetype>(0, out.size() - 5);
            out += more;
            for (qsizetype at = out.indexOf("<page ", from); at >= 0; at = out.indexOf("<page ", at + 1)) ++pages;
            if (progress) progress(std::min(pages, text.PageCount), text.PageCount);
        }
        if (cancelled && cancelled()) {
            process.kill();
            process.waitForFinished(5000);
            text.Cancelled = true;
            return text;
        }
    }
    out += process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        text.Error = Refusal(process.readAllStandardError());
        return text;
    }
    std::string error;
    text.Pages = ReadBbox(std::string_view(out.constData(), std::size_t(out.size())), &error);
    if (progress) progress(int(text.Pages.size()), text.PageCount);
    bool words = false;
    for (const TPdfPage& page : text.Pages) words |= !page.Words.empty();
    if (!words) text.Error = "brak warstwy tekstowej (to skan?)";
    return text;
}

} // namespace lexoria
