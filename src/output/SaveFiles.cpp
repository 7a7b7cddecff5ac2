#include "SaveFiles.h"

#include "MarkerPicture.h"
#include "Renderer.h"

#include "Paginator.h"

#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include <cerrno>
#include <fstream>
#include <system_error>
#include <map>

namespace lexoria {

namespace {

// Writes the bytes under a temporary name beside the file and moves them into place only
// when all of them are written: a save that fails (a full disk, a folder gone) leaves
// nothing half-written under the chosen name, and a file it was to replace as it was.
bool WriteAll(const std::filesystem::path& file, const std::string& bytes, std::string* error)
{
    auto fail = [&](const std::string& reason) {
        if (error) *error = reason;
        return false;
    };
    std::filesystem::path temp = file;
    temp += ".lexoria-part";
    std::error_code ec;
    {
        errno = 0;
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return fail(SystemReason(errno ? errno : EIO));
        out.write(bytes.data(), std::streamsize(bytes.size()));
        out.flush();
        if (!out) {
            const int code = errno ? errno : EIO;
            out.close();
            std::filesystem::remove(temp, ec);
            return fail(SystemReason(code));
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return fail(SystemReason(ec.value()));
    }
    return true;
}

} // namespace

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
    if (!pages.HasLines()) {
        if (error) *error = "Nie ma takich stron.";
        return false;
    }
    std::filesystem::path temp = fileName;
    temp += ".lexoria-part";
    bool written = false;
    {
        QPdfWriter pdf(QString::fromStdU16String(temp.u16string()));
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
    std::error_code ec;
    if (written && std::filesystem::file_size(temp, ec) > 0 && !ec) {
        std::filesystem::rename(temp, fileName, ec);
        if (!ec) return true;
    }
    const std::string reason = SystemReason(ec ? ec.value() : errno ? errno : EIO);
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    if (error) *error = reason;
    return false;
}

bool ReadOnly(const std::filesystem::path& file)
{
    std::error_code ec;
    const auto perms = std::filesystem::status(file, ec).permissions();
    return !ec && (perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
}

bool SaveAsHtml(const TRVDocument& view, const TRVStyle& styles, const std::filesystem::path& fileName,
                std::string_view title, std::string_view imagePrefix, bool overwriteImages,
                const ColorResolver& colors, std::string* error, const TNotes& notes)
{
    const std::filesystem::path folder = fileName.parent_path();
    std::map<std::pair<int, int>, std::string> written;
    int next = 1;
    const std::uint32_t bgr = IsSystemColor(styles.Color) ? colors(styles.Color) : std::uint32_t(styles.Color);
    const QRgb background = qRgb(RedOf(bgr), GreenOf(bgr), BlueOf(bgr));
    const ImageNamer images = [&](int list, int index) -> std::string {
        auto it = written.find({list, index});
        if (it != written.end()) return it->second;
        std::string name;
        for (;; ++next) {
            name = std::string(imagePrefix) + std::to_string(next) + ".bmp";
            const auto path = folder / name;
            std::error_code ec;
            if (!std::filesystem::exists(path, ec)) break;
            if (overwriteImages && !ReadOnly(path)) break;
        }
        ++next;
        // Only the marker picture is ever shown; any other index gets the same drawing.
        MarkerImage(background).save(QString::fromStdString((folder / name).string()), "BMP");
        written.emplace(std::make_pair(list, index), name);
        return name;
    };
    return WriteAll(fileName, HtmlDocument(view, styles, title, colors, images, notes), error);
}

bool SaveAsText(const TRVDocument& view, const std::filesystem::path& fileName, int lineWidth, std::string* error,
                const TNotes& notes)
{
    return WriteAll(fileName, TextDocument(view, lineWidth, notes), error);
}

} // namespace lexoria
