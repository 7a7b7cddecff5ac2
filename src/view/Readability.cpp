#include "Readability.h"

#include <cmath>

namespace lexoria {

namespace {

double RelativeLuminance(const QColor& c)
{
    // Undoes the sRGB curve of a channel, so 0 gives 0 and 255 gives 1; alpha plays no part.
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& text, const QColor& background)
{
    // Every text item laid out asks with the same two colours: the answer is kept for them.
    thread_local QRgb lastText = 0, lastBackground = 0;
    thread_local QColor lastAnswer;
    // Without this flag, a first call with two fully transparent blacks would match the zeros
    // above and return an invalid QColor.
    thread_local bool known = false;
    if (known && text.rgba() == lastText && background.rgba() == lastBackground) return lastAnswer;
    QColor answer = text;
    if (ContrastRatio(text, background) < 4.5) {
        const QColor black(0, 0, 0);
        const QColor white(255, 255, 255);
        answer = ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
    }
    lastText = text.rgba();
    lastBackground = background.rgba();
    lastAnswer = answer;
    known = true;
    return answer;
}

QColor ReadableTint(const QColor& colour, const QColor& background)
{
    if (ContrastRatio(colour, background) >= 4.5) return colour;
    // Black, white and greys have no hue to keep: whichever of black and white reads better.
    if (colour.toHsl().hslHue() < 0) return ReadableOn(colour, background);
    // Lighter on a dark background, darker on a light one, the hue kept.
    const bool lighten = RelativeLuminance(background) < 0.18;
    const QColor hsl = colour.toHsl();
    for (int step = 1; step <= 50; ++step) {
        const double l = lighten ? hsl.lightnessF() + (1.0 - hsl.lightnessF()) * step / 50.0 : hsl.lightnessF() * (1.0 - step / 50.0);
        const QColor tried = QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), l).toRgb();
        if (ContrastRatio(tried, background) >= 4.5) return tried;
    }
    return ReadableOn(colour, background);
}

} // namespace lexoria
