#pragma once
// Text that reads on its background: the contrast of two colours as the web's accessibility
// guidelines measure it, and the colours the program draws its own texts in when the
// desktop's theme would make them unreadable.

#include <QColor>

namespace lexoria {

// The contrast ratio of two colours, from 1 (the same) to 21 (black and white).
double ContrastRatio(const QColor& a, const QColor& b);
// The text colour itself when it reads well on the background (a contrast ratio of at least
// 4.5), otherwise whichever of black and white reads better there.
QColor ReadableOn(const QColor& text, const QColor& background);
// The same rule for a colour that means something (a link's green, a warning's red): its hue
// kept, made lighter or darker until it reads; black or white when no shade does, or when the
// colour is a grey, which has no hue.
QColor ReadableTint(const QColor& colour, const QColor& background);

} // namespace lexoria
