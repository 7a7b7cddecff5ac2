#pragma once
// The text-style table shared by every document viewer: nine styles (font, size, colour,
// flags, character set) and the background. Colours keep the Windows encoding, 0x00BBGGRR,
// with the system colours as values whose top byte is 0xFF; whoever draws or writes them
// resolves the system colours to what the desktop uses now.

#include <array>
#include <cstdint>
#include <string>

namespace lexoria {

using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clWindow = static_cast<TColor>(0xFF000005u);
inline constexpr TColor clWindowText = static_cast<TColor>(0xFF000008u);
inline constexpr TColor clHighlight = static_cast<TColor>(0xFF00000Du);
inline constexpr TColor clHighlightText = static_cast<TColor>(0xFF00000Eu);
inline constexpr TColor StartBackground = 15466477; // 0xEBFFED, a very pale green: documents and lists

// The room around a viewer's text, in pixels; a saved HTML page keeps the same left margin.
inline constexpr int ViewerMargin = 5;

inline bool IsSystemColor(TColor c) { return (static_cast<std::uint32_t>(c) >> 24) == 0xFF; }
inline int RedOf(std::uint32_t bgr) { return bgr & 0xFF; }
inline int GreenOf(std::uint32_t bgr) { return (bgr >> 8) & 0xFF; }
inline int BlueOf(std::uint32_t bgr) { return (bgr >> 16) & 0xFF; }

inline constexpr int DefaultCharset = 1;
inline constexpr int EastEuropeCharset = 238;

struct TFontInfo {
    std::string FontName;
    int Size = 10; // points
    TColor Color = clWindowText;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    int Charset = DefaultCharset;
};

inline constexpr int StyleCount = 9;
inline constexpr int BodyStyle = 0;
inline constexpr int HeadingStyle = 2;
inline constexpr int LinkStyle = 4;

struct TRVStyle {
    std::array<TFontInfo, StyleCount> TextStyles;
    TColor Color = StartBackground;
    TColor SelColor = clHighlight;
    TColor SelTextColor = clHighlightText;

    // Text in the link styles is a link.
    static bool IsLinkStyle(int style) { return style == 4 || style == 5; }
};

// The document viewers' table as the main window sets it up at start: every font "Zuruzo".
TRVStyle DocumentStyleTable();

} // namespace lexoria
