/*
 * Turns the document model into the bytes of an HTML page or of plain text, in one pass over its
 * items. The HTML opens with the body style's font and flags, and text in another style is wrapped
 * in the difference from it, so the body formatting holds again afterwards. Pictures are named by
 * a callback and colours resolved by another, so nothing here touches files or the desktop itself.
 * Footnotes, if given, follow the text in both formats.
 */
#include "Writers.h"

#include <cstdio>

namespace lexoria {

namespace {

const char* const CRLF = "\r\n";

// Returns the colour with its quotes, ready to be an attribute value. The model keeps blue in the
// high byte and HTML wants red first: 0x00FF8000 becomes "#0080FF".
std::string HtmlColor(TColor color, const ColorResolver& colors)
{
    const std::uint32_t bgr = IsSystemColor(color) ? colors(color) : std::uint32_t(color);
    char buf[16];
    std::snprintf(buf, sizeof buf, "\"#%02X%02X%02X\"", RedOf(bgr), GreenOf(bgr), BlueOf(bgr));
    return buf;
}

std::string FontTag(const TFontInfo& f, const ColorResolver& colors)
{
    return "<FONT size=" + std::to_string(HtmlFontSize(f.Size)) + " color=" + HtmlColor(f.Color, colors) +
           " face=\"" + f.FontName + "\">";
}

// The flags in their order: bold, italic, underline, strikeout.
struct Flags {
    bool Value[4];
    explicit Flags(const TFontInfo& f) : Value{f.Bold, f.Italic, f.Underline, f.StrikeOut} {}
};
constexpr const char* FlagTag[4] = {"B", "I", "U", "S"};

// Writes a tag for each flag set in of but not in unless; a null unless leaves nothing out.
// Calling it twice with the two styles swapped gives the step from one style to the other.
std::string Tags(const Flags& of, const Flags* unless, bool closing)
{
    std::string s;
    for (int i = 0; i < 4; ++i)
        if (of.Value[i] && !(unless && unless->Value[i]))
            s += std::string(closing ? "</" : "<") + FlagTag[i] + ">";
    return s;
}

} // namespace

std::string HtmlEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '&') {
            out += "&amp";
        } else if (c == '>') {
            out += "&gt";
        } else if (c == '<') {
            out += "&lt";
        } else if (c == ' ') {
            // HTML collapses runs of spaces, so all but one of a run become non-breaking: three
            // spaces give two &nbsp and a plain space, where the line may still wrap. The index
            // then skips the rest of the run.
            std::size_t n = 1;
            while (i + n < text.size() && text[i + n] == ' ') ++n;
            for (std::size_t k = 1; k < n; ++k) out += "&nbsp";
            out += ' ';
            i += n - 1;
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

// A footnote's blank lines (the one that opens each) are not written: notes are set apart by
// the writers themselves.
bool Written(const std::string& line) { return line.find_first_not_of(" \0", 0, 2) != std::string::npos; }

constexpr std::size_t NotesRuleWidth = 20;

} // namespace

// Maps points to the seven HTML font sizes, each limit included in its step: 12 gives 3, 13 gives
// 4, and anything above 24 gives 7.
int HtmlFontSize(int points)
{
    if (points <= 8) return 1;
    if (points <= 10) return 2;
    if (points <= 12) return 3;
    if (points <= 14) return 4;
    if (points <= 18) return 5;
    if (points <= 24) return 6;
    return 7;
}

std::string HtmlDocument(const TRVDocument& view, const TRVStyle& styles, std::string_view title,
                         const ColorResolver& colors, const ImageNamer& images, const TNotes& notes)
{
    const TFontInfo& body = styles.TextStyles[BodyStyle];
    const Flags bodyFlags(body);
    std::string out;
    out += "<HTML>";
    out += CRLF;
    out += "<HEAD>";
    out += CRLF;
    out += "<TITLE>" + std::string(title) + "</TITLE>" + CRLF;
    out += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">";
    out += CRLF;
    out += "</HEAD>";
    out += CRLF;
    out += "<BODY bgcolor=" + HtmlColor(styles.Color, colors) + CRLF;
    out += "      leftmargin=" + std::to_string(ViewerMargin) + ">" + CRLF;
    out += FontTag(body, colors) + Tags(bodyFlags, nullptr, false) + CRLF;

    // True while the last thing shown sits on a line that still needs a <BR> before a new one
    // starts. It begins false, so the page does not open with an empty line, and is false after
    // centred text, because <CENTER> breaks the line by itself.
    bool lineOpen = false;
    for (const TRVItem& item : view.Items()) {
        switch (item.Kind) {
        case ItemKind::Text: {
            if (item.StartsLine && !item.Centred && lineOpen) out += std::string("<BR>") + CRLF;
            if (item.Centred) out += "<CENTER>";
            const std::string text = HtmlEscape(view.TextOf(item));
            if (item.Style == BodyStyle) {
                out += text;
            } else {
                const TFontInfo& font = styles.TextStyles[item.Style % StyleCount];
                const Flags flags(font);
                // Closes the body flags this style lacks, then opens those it adds. With a bold
                // body and an italic style, the text stands between </B><I> and </I><B>.
                out += FontTag(font, colors) + Tags(bodyFlags, &flags, true) + Tags(flags, &bodyFlags, false);
                out += text;
                out += Tags(flags, &bodyFlags, true) + Tags(bodyFlags, &flags, false) + "</FONT>";
            }
            if (item.Centred) out += "</CENTER>";
            lineOpen = !item.Centred;
            break;
        }
        case ItemKind::Checkpoint:
            // An anchor shows nothing, so lineOpen keeps its value and the next line still gets
            // its break.
            out += CRLF;
            out += "<A name=RichViewCheckPoint" + std::to_string(item.Checkpoint()) + "></A>" + CRLF;
            break;
        case ItemKind::Hotspot:
            if (item.StartsLine && lineOpen) out += std::string("<BR>") + CRLF;
            out += "<IMG src=\"" + images(item.ImageList(), item.ImageIndex()) + "\">";
            lineOpen = true;
            break;
        }
    }
    if (!notes.empty()) {
        // Under a rule, one paragraph a footnote, its lines kept apart.
        if (lineOpen) out += std::string("<BR>") + CRLF;
        out += std::string("<HR>") + CRLF;
        for (const TStringList& note : notes) {
            // Stays true until a line that is not blank is found. A note of blank lines alone
            // therefore opens no paragraph and closes none.
            bool first = true;
            for (const std::string& line : note) {
                if (!Written(line)) continue;
                out += first ? "<P>" : std::string("<BR>") + CRLF;
                out += HtmlEscape(line);
                first = false;
            }
            if (!first) out += std::string("</P>") + CRLF;
        }
    }
    out += CRLF;
    out += Tags(bodyFlags, nullptr, true) + "</FONT>" + CRLF;
    out += "</BODY></HTML>";
    out += CRLF;
    return out;
}

std::string TextDocument(const TRVDocument& view, int lineWidth, const TNotes& notes)
{
    std::string out;
    for (const TRVItem& item : view.Items()) {
        if (item.Kind == ItemKind::Checkpoint) continue;
        // The break comes before the line, not after it: text whose first item starts a line
        // begins with CR LF, and the last line has none. A picture adds only this break.
        if (item.StartsLine) out += CRLF;
        if (item.Kind != ItemKind::Text) continue;
        const std::string_view text = view.TextOf(item);
        if (item.Centred) {
            // One byte is one character in Windows-1250, so the size is the width: 25 characters
            // in 65 columns get 20 spaces. The signed type lets a text wider than the line give a
            // negative pad, which adds nothing.
            const long pad = (long(lineWidth) - long(text.size())) / 2;
            if (pad > 0) out.append(std::size_t(pad), ' ');
        }
        out.append(text);
    }
    if (!notes.empty()) {
        // After an empty line, a short rule as under a page's text; each footnote after an
        // empty line of its own.
        out += CRLF;
        // The first break ends the last line of text, the second leaves the empty line above the
        // rule.
        out += CRLF;
        out.append(NotesRuleWidth, '_');
        for (const TStringList& note : notes) {
            bool first = true;
            for (const std::string& line : note) {
                if (!Written(line)) continue;
                if (first) out += CRLF;
                out += CRLF;
                out += line;
                first = false;
            }
        }
    }
    return out;
}

} // namespace lexoria
