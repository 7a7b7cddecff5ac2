#include "Cp1250.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <stdexcept>

namespace lexoria::Cp1250 {

namespace {
constexpr const char* CodePage = "windows-1250";
}

QString ToQString(std::string_view cp1250)
{
    QStringDecoder decoder(CodePage);
    if (!decoder.isValid()) throw std::runtime_error("The windows-1250 code page is not available");
    return decoder.decode(QByteArrayView(cp1250.data(), qsizetype(cp1250.size())));
}

QString ToQStringPerByte(std::string_view cp1250)
{
    // The code page maps each byte to one character on its own: Qt's decoder gives the
    // table once.
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString c = ToQString(std::string_view(&byte, 1));
            t[std::size_t(b)] = c.size() == 1 ? c[0].unicode() : char16_t(0xFFFD);
        }
        return t;
    }();
    QString text(qsizetype(cp1250.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (unsigned char b : cp1250) *out++ = QChar(table[b]);
    return text;
}

std::string FromQString(const QString& text)
{
    QStringEncoder encoder(CodePage);
    if (!encoder.isValid()) throw std::runtime_error("The windows-1250 code page is not available");
    const QByteArray bytes = encoder.encode(text);
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

std::string ToUtf8(std::string_view cp1250)
{
    const QByteArray bytes = ToQString(cp1250).toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

std::string FromUtf8(std::string_view utf8)
{
    return FromQString(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

bool FromUtf8Exact(std::string_view utf8, std::string& cp1250)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
    if (decoder.hasError()) return false;
    QStringEncoder encoder(CodePage);
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) return false;
    cp1250.assign(bytes.constData(), std::size_t(bytes.size()));
    return true;
}

} // namespace lexoria::Cp1250
