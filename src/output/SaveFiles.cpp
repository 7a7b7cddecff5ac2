#include "SaveFiles.h"

#include "MarkerPicture.h"
#include "Renderer.h"

#include <QString>

#include <fstream>
#include <map>

namespace lexoria {

namespace {

bool WriteAll(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

bool ReadOnly(const std::filesystem::path& file)
{
    std::error_code ec;
    const auto perms = std::filesystem::status(file, ec).permissions();
    return !ec && (perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
}

} // namespace

bool SaveAsHtml(const TRVDocument& view, const TRVStyle& styles, const std::filesystem::path& fileName,
                std::string_view title, std::string_view imagePrefix, bool overwriteImages,
                const ColorResolver& colors)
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
    return WriteAll(fileName, HtmlDocument(view, styles, title, colors, images));
}

bool SaveAsText(const TRVDocument& view, const std::filesystem::path& fileName, int lineWidth)
{
    return WriteAll(fileName, TextDocument(view, lineWidth));
}

} // namespace lexoria
