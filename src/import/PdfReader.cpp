#include "PdfReader.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace lexoria {

namespace {

// Going through UTF-16 keeps Polish letters in a path whatever the narrow encoding of the system
// is.
QString Native(const std::filesystem::path& file) { return QString::fromStdU16String(file.u16string()); }

// "30 s", "0,5 s": a limit as the user reads it.
std::string SecondsText(double seconds)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", seconds);
    std::string text = buffer;
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
    std::replace(text.begin(), text.end(), '.', ',');
    return text + " s";
}

enum class TEnd { Finished, NotStarted, TimedOut, Crashed, Stopped };

struct TToolRun {
    TEnd End = TEnd::NotStarted;
    int Exit = -1;
};

// Ends a tool and whatever it started: its process group was made for it alone.
void Kill(QProcess& process)
{
    const qint64 pid = process.processId();
    if (pid > 0) ::kill(-pid_t(pid), SIGKILL);
    process.kill();
    process.waitForFinished(10000);
}

// Runs a program with its arguments and no shell, for at most seconds. Its standard output
// goes to out as it comes, its standard error to errLine a line at a time (a line cut at
// 4 kB); either returning false, or cancelled() true, stops the program.
TToolRun RunTool(const QString& program, const QStringList& arguments, double seconds,
                 const std::function<bool(std::string_view)>& out, const std::function<bool(std::string_view)>& errLine,
                 const std::function<bool()>& cancelled)
{
    constexpr std::size_t LongestLine = 4096;
    TToolRun run;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        // A group of its own, so that a kill reaches all of it; on Linux it also dies with
        // us, even when we are killed and cannot end it.
        ::setpgid(0, 0);
#ifdef __linux__
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
#endif
    });
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(10000)) {
        if (process.state() != QProcess::NotRunning) Kill(process);
        return run;
    }

    std::string errTail;
    const auto drain = [&] {
        const QByteArray o = process.readAllStandardOutput();
        if (!o.isEmpty() && out && !out(std::string_view(o.constData(), std::size_t(o.size())))) return false;
        const QByteArray e = process.readAllStandardError();
        if (e.isEmpty()) return true;
        errTail.append(e.constData(), std::size_t(e.size()));
        std::size_t from = 0;
        for (std::size_t nl; (nl = errTail.find('\n', from)) != std::string::npos; from = nl + 1)
            if (errLine && !errLine(std::string_view(errTail).substr(from, nl - from))) return false;
        errTail.erase(0, from);
        if (errTail.size() > LongestLine) {
            const bool go = !errLine || errLine(errTail);
            errTail.clear();
            return go;
        }
        return true;
    };

    QElapsedTimer clock;
    clock.start();
    const qint64 limit = qint64(std::min(seconds, 1e7) * 1000);
    run.End = TEnd::Finished;
    while (process.state() != QProcess::NotRunning) {
        const qint64 left = limit - clock.elapsed();
        if (left <= 0) {
            run.End = TEnd::TimedOut;
            break;
        }
        process.waitForReadyRead(int(std::min<qint64>(left, 50)));
        if (!drain() || (cancelled && cancelled())) {
            run.End = TEnd::Stopped;
            break;
        }
    }
    if (run.End != TEnd::Finished) {
        Kill(process);
        return run;
    }
    if (!drain()) {
        run.End = TEnd::Stopped;
        return run;
    }
    if (!errTail.empty() && errLine) errLine(errTail);
    if (process.exitStatus() != QProcess::NormalExit) {
        run.End = TEnd::Crashed;
        return run;
    }
    run.Exit = process.exitCode();
    return run;
}

// What poppler says on its standard error, kept for the user's reasons: the start of it,
// and how many syntax errors it reported outside the cross-reference table. A table that
// poppler has to rebuild (files with wrong offsets are common and read well) is no damage by
// itself; an error in what the pages are drawn from is.
struct TDiagnostics {
    std::string Start;
    int ContentErrors = 0;

    void Take(std::string_view line)
    {
        if (Start.size() < 16384) Start.append(line).append("\n");
        if (line.rfind("Syntax Error", 0) != 0) return;
        std::string lower(line);
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (lower.find("xref") != std::string::npos || lower.find("trailer") != std::string::npos) return;
        ++ContentErrors;
    }
};

// What poppler says of a file it could not open, as the user should read it.
std::string Refusal(const std::string& err)
{
    if (err.find("Incorrect password") != std::string::npos) return "plik jest chroniony hasłem";
    return "to nie jest plik PDF albo jest uszkodzony lub ucięty";
}

std::string Failure(const char* tool, const TToolRun& run, double seconds, const std::string& err)
{
    switch (run.End) {
    case TEnd::NotStarted:
        return std::string("brak programu ") + tool + " (pakiet poppler-utils)";
    case TEnd::TimedOut:
        return std::string(tool) + " nie przeczytał pliku w wyznaczonym czasie (" + SecondsText(seconds) +
               "); plik jest zbyt złożony albo uszkodzony";
    case TEnd::Crashed:
        return std::string(tool) + " przerwał pracę nad plikiem; plik jest zapewne uszkodzony";
    default:
        return Refusal(err);
    }
}

} // namespace

std::optional<TPdfTimeLimit> ParsePdfTimeLimit(std::string_view text)
{
    const auto number = [](std::string_view s, double& value) {
        std::string t(s);
        std::replace(t.begin(), t.end(), ',', '.');
        if (t.empty() || !((t[0] >= '0' && t[0] <= '9') || t[0] == '.')) return false;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
        return ec == std::errc() && end == t.data() + t.size() && std::isfinite(value) && value <= 1e6;
    };
    TPdfTimeLimit limit;
    const std::size_t plus = text.find('+');
    if (!number(text.substr(0, plus), limit.Seconds) || limit.Seconds <= 0) return std::nullopt;
    if (plus != std::string_view::npos && !number(text.substr(plus + 1), limit.PerPage)) return std::nullopt;
    return limit;
}

TPdfTimeLimit PdfTimeLimitFromEnvironment(std::string* error)
{
    if (error) error->clear();
    const char* value = std::getenv(PdfTimeLimitVariable);
    if (!value) return {};
    if (const auto limit = ParsePdfTimeLimit(value)) return *limit;
    if (error)
        *error = std::string(PdfTimeLimitVariable) + "=" + value +
                 ": to nie jest limit czasu (sekundy, a po znaku + sekundy na stronę, np. 30+0.2)";
    return {};
}

TPdfText ReadPdfWords(const std::filesystem::path& file, const std::function<void(int, int)>& progress,
                      const std::function<bool()>& cancelled, const TPdfTimeLimit& limit,
                      const std::function<void(TPdfPage&&)>& pageTaken)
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

    // The page count, which sets pdftotext's time and the page limit.
    QByteArray infoOut;
    TDiagnostics infoErr;
    const TToolRun info = RunTool(
        QStringLiteral("pdfinfo"), {QStringLiteral("--"), Native(file)}, limit.Seconds,
        [&](std::string_view s) {
            if (infoOut.size() < 1024 * 1024) infoOut.append(s.data(), qsizetype(s.size()));
            return true;
        },
        [&](std::string_view line) {
            infoErr.Take(line);
            return true;
        },
        cancelled);
    if (info.End == TEnd::Stopped) {
        text.Cancelled = true;
        return text;
    }
    if (info.End != TEnd::Finished || info.Exit != 0) {
        text.Error = Failure("pdfinfo", info, limit.Seconds, infoErr.Start);
        return text;
    }
    bool counted = false;
    for (const QByteArray& line : infoOut.split('\n'))
        if (line.startsWith("Pages:")) text.PageCount = line.mid(6).trimmed().toInt(&counted);
    if (!counted || text.PageCount < 0) {
        text.Error = "pdfinfo nie podał liczby stron pliku";
        return text;
    }
    if (text.PageCount > MaxPdfPages) {
        text.Error = "plik ma ponad 5000 stron";
        return text;
    }

    // The words, read as they come, each page handed on as soon as it has ended.
    bool words = false;
    TBboxLimits limits;
    limits.PageWords = MaxPdfPageWords;
    limits.Words = MaxPdfWords;
    limits.TextBytes = MaxPdfTextBytes;
    TBboxStream stream(
        [&](TPdfPage&& page) {
            words |= !page.Words.empty();
            if (pageTaken)
                pageTaken(std::move(page));
            else
                text.Pages.push_back(std::move(page));
        },
        limits);
    TDiagnostics err;
    bool damaged = false;
    int shown = -1;
    const double seconds = limit.For(text.PageCount);
    const TToolRun reading = RunTool(
        QStringLiteral("pdftotext"),
        {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("--"), Native(file),
         QStringLiteral("-")},
        seconds,
        [&](std::string_view s) {
            const bool go = stream.Feed(s);
            if (progress && stream.PagesBegun() != shown) {
                shown = stream.PagesBegun();
                progress(std::min(shown, text.PageCount), text.PageCount);
            }
            return go;
        },
        [&](std::string_view line) {
            err.Take(line);
            // pdfinfo reads the file's structure alone: errors beyond its own come from the pages.
            damaged = err.ContentErrors > infoErr.ContentErrors;
            return !damaged;
        },
        cancelled);
    if (!stream.Refusal().empty()) {
        text.Pages.clear();
        text.Error = stream.Refusal();
        return text;
    }
    if (damaged) {
        text.Pages.clear();
        text.Error = "plik jest uszkodzony: części treści jego stron nie da się odczytać";
        return text;
    }
    if (reading.End == TEnd::Stopped) {
        text.Pages.clear();
        text.Cancelled = true;
        return text;
    }
    if (reading.End != TEnd::Finished || reading.Exit != 0) {
        text.Pages.clear();
        text.Error = Failure("pdftotext", reading, seconds, err.Start);
        return text;
    }
    stream.Finish();
    if (progress) progress(stream.PagesBegun(), text.PageCount);
    if (!words) text.Error = "brak warstwy tekstowej (to skan?)";
    return text;
}

} // namespace lexoria
