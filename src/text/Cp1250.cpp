/*
 * Converts between Windows-1250 and Qt strings through Qt's converters, and reaches UTF-8 by way
 * of a Qt string in between. The per-byte variant fills a lookup table from the general decoder
 * once and then needs no converter. SuperscriptDigits does not touch the code page: it rewrites
 * carets in text that is already a Qt string.
 */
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
    // Windows-1250 is not among the encodings built into Qt, so whether this decoder is valid
    // depends on the Qt build.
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
            // A byte that does not decode to exactly one unit gets U+FFFD, which keeps the result
            // as long as the input.
            t[std::size_t(b)] = c.size() == 1 ? c[0].unicode() : char16_t(0xFFFD);
        }
        return t;
    }();
    QString text(qsizetype(cp1250.size()), Qt::Uninitialized);
    QChar* out = text.data();
    // The unsigned loop variable keeps bytes from 0x80 up from turning into negative indexes.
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
    // Written only after both checks have passed, so a false result leaves the caller's string as
    // it was.
    cp1250.assign(bytes.constData(), std::size_t(bytes.size()));
    return true;
}

} // namespace lexoria::Cp1250

namespace lexoria {

QString SuperscriptDigits(const QString& text)
{
    static const QChar Raised[10] = {QChar(0x2070), QChar(0x00B9), QChar(0x00B2), QChar(0x00B3), QChar(0x2074),
                                     QChar(0x2075), QChar(0x2076), QChar(0x2077), QChar(0x2078), QChar(0x2079)};
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('^') && i > 0 && text[i - 1].isLetterOrNumber()) {
            qsizetype end = i + 1;
            while (end < text.size() && text[end].isLetterOrNumber()) ++end;
            // The run must be ASCII digits throughout, which also keeps the index into Raised
            // within 0 to 9. "22^1" has the run "1" and is raised; "22^1a" has the run "1a" and
            // keeps its caret.
            bool digits = end > i + 1;
            for (qsizetype k = i + 1; k < end; ++k) digits &= text[k] >= QLatin1Char('0') && text[k] <= QLatin1Char('9');
            if (digits) {
                for (qsizetype k = i + 1; k < end; ++k) out += Raised[text[k].unicode() - '0'];
                // The loop's own increment then moves on to end.
                i = end - 1;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace lexoria
