/*
 * Builds the text styles that document viewers start with; the selection colours keep the defaults
 * that TRVStyle gives them.
 */
#include "RVStyle.h"

namespace lexoria {

TRVStyle DocumentStyleTable()
{
    TRVStyle s;
    const char* font = "Zuruzo";
    // A style's number is its place in this list: BodyStyle is entry 0, HeadingStyle entry 2 and
    // the links 4 and 5, so the rows must keep their order.
    s.TextStyles = {{
        {font, 14, clWindowText, false, false, false, false, EastEuropeCharset}, // body text
        {font, 16, clBlack, true, false, false, false, DefaultCharset},
        {font, 16, clBlack, true, false, false, false, DefaultCharset},          // headings
        {font, 10, clMaroon, false, true, false, false, DefaultCharset},
        {font, 10, clGreen, false, false, true, false, DefaultCharset},          // links
        {font, 10, clGreen, false, false, true, false, DefaultCharset},
        {font, 14, clTeal, true, false, false, false, DefaultCharset},
        {font, 8, clWindowText, false, false, false, false, DefaultCharset},
        {font, 10, clWindowText, false, false, false, false, DefaultCharset},
    }};
    s.Color = StartBackground;
    return s;
}

} // namespace lexoria
