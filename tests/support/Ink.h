#pragma once
// How many lines of text a picture of a document shows: the runs of pixel rows that hold ink,
// a pixel that stands out from the background by a contrast of 3 at least (the middle of an
// anti-aliased stroke reaches its colour). Text drawn in the background's colour, or close to
// it, is no line at all.

#include "Readability.h"

#include <QColor>
#include <QImage>
#include <QRect>

namespace lexoria::test {

inline bool InkAt(const QImage& image, int x, int y, const QColor& background)
{
    return ContrastRatio(image.pixelColor(x, y), background) >= 3.0;
}

inline int InkLines(const QImage& image, const QColor& background, QRect area = {})
{
    if (area.isNull()) area = image.rect();
    area &= image.rect();
    int lines = 0;
    bool inLine = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool ink = false;
        for (int x = area.left(); x <= area.right() && !ink; ++x) ink = InkAt(image, x, y, background);
        if (ink && !inLine) ++lines;
        inLine = ink;
    }
    return lines;
}

} // namespace lexoria::test
