/*
 * Writes a document model as a paginated PDF, or as HTML with its pictures as BMP files. The PDF
 * path lays the lines out first, then paints them into a replacement file that is committed only
 * after painting and flushing succeed. The HTML path passes a callback to the HTML builder, so the
 * pictures reach the disk while the text is being built, before the HTML file itself.
 */
#include "SaveFiles.h"

#include "MarkerPicture.h"
#include "Renderer.h"

#include "Paginator.h"
#include "SafeWrite.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include <cerrno>
#include <system_error>
#include <map>

namespace lexoria {

QPageLayout A4Page() { return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()); }

bool SaveAsPdf(const TRVDocument& view, const TRVStyle& styles, const QPalette& palette, const QPageLayout& page,
               const std::filesystem::path& fileName, const QString& title, int fromLine, int toLine, std::string* error,
               const std::vector<TStringList>* notes)
{
    TPaginator pages;
    pages.SetSource(view, styles, palette);
    TPageOptions options;
    options.Paper = true;
    options.KeepHeadingsWithText = true;
    options.FromLine = fromLine;
    options.ToLine = toLine;
    options.Notes = notes;
    const int count = pages.Paginate(page, options);
    const int first = 1, last = count;
    // Tested before the replacement is created, so a range without lines leaves fileName
    // untouched.
    if (!pages.HasLines()) {
        if (error) *error = "Nie ma takich stron.";
        return false;
    }
    std::error_code ec;
    TReplacement out(fileName, ec);
    if (ec) {
        if (error) *error = SystemReason(ec.value());
        return false;
    }
    // The block ends the lives of the painter, the PDF writer and the file before the commit, so
    // none of them can still write to the descriptor by then.
    bool written = false;
    {
        QFile file;
        // The descriptor belongs to out, which still needs it after this block: DontCloseHandle
        // keeps the QFile from closing it.
        if (file.open(out.Descriptor(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
            QPdfWriter pdf(&file);
            pdf.setTitle(title);
            pdf.setCreator(QStringLiteral("Lexoria"));
            pdf.setResolution(300);
            pdf.setPageLayout(page);
            QPainter painter;
            if (painter.begin(&pdf)) {
                pages.DrawPages(painter, pdf, pdf.resolution(), first, last);
                written = painter.end();
            }
        }
        // QFile buffers its writes, so a full disk may show only at this flush; painting without
        // an error is not enough to commit.
        written = written && file.flush() && file.error() == QFileDevice::NoError && file.size() > 0;
    }
    if (written && !(ec = out.Commit())) return true;
    // A failed commit gives its own code. If the commit was never reached, ec is still clear, and
    // errno is used, or EIO when errno is 0, so that a failure is not reported as success.
    if (error) *error = SystemReason(ec ? ec.value() : errno ? errno : EIO);
    return false;
}

bool SaveAsHtml(const TRVDocument& view, const TRVStyle& styles, const std::filesystem::path& fileName,
                std::string_view title, std::string_view imagePrefix, bool overwriteImages,
                const ColorResolver& colors, std::string* error, const TNotes& notes)
{
    const std::filesystem::path folder = fileName.parent_path();
    // The name given to each (list, index) pair during this save: a picture used ten times is
    // written once and named ten times.
    std::map<std::pair<int, int>, std::string> written;
    int next = 1;
    const std::uint32_t bgr = IsSystemColor(styles.Color) ? colors(styles.Color) : std::uint32_t(styles.Color);
    const QRgb background = qRgb(RedOf(bgr), GreenOf(bgr), BlueOf(bgr));
    const ImageNamer images = [&](int list, int index) -> std::string {
        auto it = written.find({list, index});
        if (it != written.end()) return it->second;
        std::string name;
        // Looks for the first usable number. With prefix "p", p1.bmp read-only and p2.bmp absent,
        // the picture becomes p2.bmp. An existing file is passed over unless overwriteImages is
        // set and it can be written; an existence check that fails counts as a free name.
        for (;; ++next) {
            name = std::string(imagePrefix) + std::to_string(next) + ".bmp";
            const auto path = folder / name;
            std::error_code ec;
            if (!std::filesystem::exists(path, ec)) break;
            if (overwriteImages && !ReadOnly(path)) break;
        }
        // Moves past the name just taken. Otherwise, with overwriteImages set, the next picture of
        // this save would accept the same file and replace this one.
        ++next;
        // Only the marker picture is ever shown; any other index gets the same drawing. It
        // replaces what had the name (a link there too), as the document does.
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        MarkerImage(background).save(&buffer, "BMP");
        ReplaceFileContents(folder / name, std::string_view(bmp.constData(), std::size_t(bmp.size())));
        written.emplace(std::make_pair(list, index), name);
        return name;
    };
    return WriteWhole(fileName, HtmlDocument(view, styles, title, colors, images, notes), error);
}

} // namespace lexoria
