#include "Cp1250.h"

#include <QStringDecoder>
#include <QStringEncoder>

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
