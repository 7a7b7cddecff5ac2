/*
 * Reads the XHTML that pdftotext -bbox writes, piece by piece, into pages of words with their
 * boxes. Feed gives the bytes to Parse and keeps the tail that Parse could not finish; Parse fills
 * the current page through Take, and HandOn passes a page to the callback once it ends or the next
 * begins. Finish belongs after the last Feed: it reads the kept tail as the end of the text and
 * returns what was wrong. Going over a limit sets FRefusal, and from then on no more input is
 * taken.
 */
#include "BboxReader.h"

#include "Folding.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace lexoria {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == ':' || c == '.';
}

// The five entities XML defines and numeric references; anything else stays as written.
std::string DecodeText(std::string_view s)
{
    // Text without "&" has nothing to decode and is copied as it is.
    if (s.find('&') == std::string_view::npos) return std::string(s);
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t amp = s.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(s.substr(i));
            break;
        }
        out.append(s.substr(i, amp - i));
        const std::size_t semi = s.find(';', amp + 1);
        // An entity is short; a lone "&" far from any ";" is kept as it stands.
        if (semi == std::string_view::npos || semi - amp > 12) {
            out += '&';
            i = amp + 1;
            continue;
        }
        const std::string_view name = s.substr(amp + 1, semi - amp - 1);
        bool known = true;
        if (name == "amp") out += '&';
        else if (name == "lt") out += '<';
        else if (name == "gt") out += '>';
        else if (name == "quot") out += '"';
        else if (name == "apos") out += '\'';
        else if (name.size() >= 2 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            // "&#x105;" leaves "105", read as hexadecimal into U+0105; "&#261;" gives the same
            // letter in decimal.
            const std::string_view digits = name.substr(hex ? 2 : 1);
            std::uint32_t value = 0;
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
            // The number must take up all the digits; "&#12z;" fails here and stays as written.
            if (ec == std::errc() && end == digits.data() + digits.size() && !digits.empty()) {
                // Zero, surrogates and values beyond Unicode become the replacement character, so
                // that the output holds valid UTF-8.
                if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) value = 0xFFFD;
                AppendUtf8(out, value);
            } else {
                known = false;
            }
        } else {
            known = false;
        }
        if (known) {
            i = semi + 1;
        } else {
            // Just the "&" is written and reading goes on right after it, so the rest of the
            // unknown entity follows as plain text, and an entity that begins within it is still
            // found.
            out += '&';
            i = amp + 1;
        }
    }
    return out;
}

// Attributes of one tag, between its name and its ">": calls take(name, value) for each.
template <typename Take>
void ForEachAttribute(std::string_view tag, Take take)
{
    std::size_t i = 0;
    while (i < tag.size()) {
        while (i < tag.size() && !IsNameChar(tag[i])) ++i;
        const std::size_t nameStart = i;
        while (i < tag.size() && IsNameChar(tag[i])) ++i;
        const std::string_view name = tag.substr(nameStart, i - nameStart);
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        // A name without a value is passed over. The position is already behind the name, so the
        // loop moves on.
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        const char quote = tag[i++];
        const std::size_t close = tag.find(quote, i);
        // Without its closing quote a value has no end, and nothing after it can be told apart.
        if (close == std::string_view::npos) return;
        take(name, tag.substr(i, close - i));
        i = close + 1;
    }
}

bool ParseNumber(std::string_view s, double& value)
{
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    if (s.empty()) return false;
    // pdftotext writes "%f": a sign, digits, a point and six digits. That common form is read
    // here (a third of the time went to the general parser); anything else goes to it.
    {
        std::size_t i = s[0] == '-' ? 1 : 0;
        static constexpr double Tenths[10] = {1, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8, 1e-9};
        std::uint64_t whole = 0, fraction = 0;
        int places = 0;
        const std::size_t digitsFrom = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - digitsFrom < 15) whole = whole * 10 + std::uint64_t(s[i++] - '0');
        bool simple = i > digitsFrom;
        if (simple && i < s.size() && s[i] == '.') {
            ++i;
            // Nine places at most, the last index of Tenths.
            for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && places < 9; ++places, ++i)
                fraction = fraction * 10 + std::uint64_t(s[i] - '0');
        }
        // Used just when nothing is left over: "72.500000" gives whole 72, fraction 500000 and 6
        // places, so 72.5.
        if (simple && i == s.size()) {
            value = double(whole) + double(fraction) * Tenths[places];
            if (s[0] == '-') value = -value;
            return true;
        }
    }
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars also accepts "inf" and "nan", which are no coordinates.
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(value);
}

// A word's four coordinates; false when one is missing or not a finite number. pdftotext
// writes them in one order, read straight away; any other spelling is read attribute by
// attribute.
bool ReadBox(std::string_view attributes, TPdfWord& word)
{
    // Each name but the first begins with the quote that closes the value before it, so one
    // comparison checks both.
    static constexpr std::string_view Names[4] = {" xMin=\"", "\" yMin=\"", "\" xMax=\"", "\" yMax=\""};
    double* const targets[4] = {&word.XMin, &word.YMin, &word.XMax, &word.YMax};
    {
        std::size_t at = 0;
        bool ok = true;
        for (int k = 0; k < 4 && ok; ++k) {
            ok = attributes.substr(at, Names[k].size()) == Names[k];
            if (!ok) break;
            at += Names[k].size();
            const std::size_t end = attributes.find('"', at);
            ok = end != std::string_view::npos && ParseNumber(attributes.substr(at, end - at), *targets[k]);
            // Stays on the closing quote, where the next name's pattern begins.
            at = end;
        }
        // Just the last closing quote may be left; a further attribute or a space sends the tag to
        // the slower reading, which sets all four coordinates anew.
        if (ok && attributes.substr(at) == "\"") return true;
    }
    unsigned found = 0; // one bit per coordinate read
    ForEachAttribute(attributes, [&](std::string_view name, std::string_view value) {
        const int which = name == "xMin" ? 0 : name == "yMin" ? 1 : name == "xMax" ? 2 : name == "yMax" ? 3 : -1;
        // The bit is set when the value parses, so a bad number counts as missing. Of a repeated
        // attribute the last readable value stays.
        if (which >= 0 && ParseNumber(value, *targets[which])) found |= 1u << which;
    });
    return found == 15u;
}

// "20 000", "2 000 000": a count as Polish text writes it.
std::string Thousands(std::size_t n)
{
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes where a multiple of three digits is left: for 20000 that is before the
        // third digit, with three to go.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}

// The name must end where it is compared, so "page" does not match "<pages>". The end of the text
// counts as the end of a name, which is why Parse waits for a few bytes after a "<".
bool StartsTag(std::string_view text, std::size_t at, std::string_view name)
{
    if (text.substr(at, name.size()) != name) return false;
    const std::size_t after = at + name.size();
    return after >= text.size() || IsSpace(text[after]) || text[after] == '>' || text[after] == '/';
}

} // namespace

TBboxStream::TBboxStream(std::function<void(TPdfPage&&)> page, TBboxLimits limits)
    : FPageTaken(std::move(page)), FLimits(limits)
{
}

bool TBboxStream::Feed(std::string_view bytes)
{
    // After a refusal or Finish the bytes are not looked at, and false tells the caller to stop
    // sending.
    if (!FRefusal.empty() || FFinished) return false;
    if (FBuffer.empty()) {
        // Most of the text is read straight from what came; only an unfinished tail is kept.
        const std::size_t used = Parse(bytes, false);
        if (FRefusal.empty()) FBuffer.assign(bytes.substr(used));
    } else {
        FBuffer.append(bytes);
        const std::size_t used = Parse(FBuffer, false);
        // Erased after Parse returns, as the views it works on point into this buffer.
        FBuffer.erase(0, used);
    }
    // Checked on what is left after parsing, so it limits a single unfinished element and not the
    // size of a piece.
    if (FRefusal.empty() && FBuffer.size() > FLimits.PendingBytes)
        FRefusal = "wynik pdftotext -bbox ma na stronie " + std::to_string(FPagesBegun) + " element dłuższy niż " +
                   std::to_string(FLimits.PendingBytes / (1024 * 1024)) + " MB";
    if (!FRefusal.empty()) FBuffer.clear();
    return FRefusal.empty();
}

std::string TBboxStream::Finish()
{
    // A second call gives the same answer and hands on nothing more.
    if (FFinished) return FProblem;
    FFinished = true;
    if (FRefusal.empty()) Parse(FBuffer, true);
    FBuffer.clear();
    FBuffer.shrink_to_fit();
    // A problem Parse has already reported is kept; this catches a text that ends between two
    // words of an open page.
    if (FProblem.empty() && FInPage) FProblem = "wynik pdftotext -bbox urwany na stronie " + std::to_string(FPagesBegun);
    if (!FSawPage) FProblem = "to nie jest wynik pdftotext -bbox (brak stron)";
    // A page that was cut off is still handed on, with the words read so far.
    HandOn();
    return FProblem;
}

void TBboxStream::HandOn()
{
    if (!FPage) return;
    // Read before the page is moved away; it sizes the next page's word list.
    FLastPageWords = FPage->Words.size();
    TPdfPage page = std::move(*FPage);
    // Emptied before the callback runs, so the same page cannot be handed on twice.
    FPage.reset();
    if (FPageTaken) FPageTaken(std::move(page));
}

// Reads what it can of text; returns how many bytes it used. Unless final, an element that
// the text cuts off is left for the next call, which has more bytes; when final, the text
// ends there.
std::size_t TBboxStream::Parse(std::string_view xhtml, bool final)
{
    // Enough bytes after a "<" to tell a comment, a page and a word's end apart.
    constexpr std::size_t Lookahead = 8;
    std::size_t pos = 0;
    while (pos < xhtml.size() && FRefusal.empty()) {
        const std::size_t lt = xhtml.find('<', pos);
        // No tag begins here, so the rest is text between elements and counts as used.
        if (lt == std::string_view::npos) return xhtml.size();
        if (!final && xhtml.size() - lt < Lookahead) return lt;
        if (xhtml.substr(lt, 4) == "<!--") {
            const std::size_t end = xhtml.find("-->", lt + 4);
            // An unclosed comment is kept whole for the next call, or swallows the rest at the end
            // of the text.
            if (end == std::string_view::npos) return final ? xhtml.size() : lt;
            pos = end + 3;
            continue;
        }
        const std::size_t gt = xhtml.find('>', lt + 1);
        if (gt == std::string_view::npos) {
            if (!final) return lt;
            if (FInPage) FProblem = "wynik pdftotext -bbox urwany na stronie " + std::to_string(FPagesBegun);
            return xhtml.size();
        }
        const std::string_view tag = xhtml.substr(lt + 1, gt - lt - 1);
        if (StartsTag(xhtml, lt + 1, "page")) {
            pos = gt + 1;
            FSawPage = true;
            // Hands on the page before in case its end tag did not come; after a proper "</page>"
            // there is nothing left to do.
            HandOn();
            ++FPagesBegun;
            FPage.emplace();
            FPage->Words.reserve(FLastPageWords); // pages are alike
            ForEachAttribute(tag.substr(4), [&](std::string_view name, std::string_view value) {
                double v = 0;
                if (name == "width" && ParseNumber(value, v)) FPage->Width = v;
                if (name == "height" && ParseNumber(value, v)) FPage->Height = v;
            });
            // A page tag that closes itself has no words and is handed on at once.
            FInPage = tag.empty() || tag.back() != '/';
            if (!FInPage) HandOn();
        } else if (StartsTag(xhtml, lt + 1, "/page")) {
            pos = gt + 1;
            FInPage = false;
            HandOn();
        } else if (StartsTag(xhtml, lt + 1, "word")) {
            pos = gt + 1;
            if (!tag.empty() && tag.back() == '/') continue; // an empty word
            // The text runs to the next tag, which must close the word; otherwise the word
            // is malformed and reading goes on from that tag.
            const std::size_t next = xhtml.find('<', pos);
            if (next == std::string_view::npos || (!final && xhtml.size() - next < Lookahead)) {
                // Returns to the start of the word, not to its text: nothing of it has been taken
                // yet, so reading it again with more bytes does not count it twice.
                if (!final) return lt;
                FProblem = "wynik pdftotext -bbox urwany na stronie " + std::to_string(FPagesBegun);
                return xhtml.size();
            }
            if (!StartsTag(xhtml, next + 1, "/word")) {
                // The tag that was found may itself be a word or a page, so it is read in its own
                // right.
                pos = next;
                continue;
            }
            const std::string_view text = xhtml.substr(pos, next - pos);
            const std::size_t close = xhtml.find('>', next);
            if (close == std::string_view::npos && !final) return lt;
            pos = close == std::string_view::npos ? xhtml.size() : close + 1;
            // A word outside a page has nowhere to go and is dropped, as is one without a full box
            // or without text.
            if (!FInPage || !FPage) continue;
            TPdfWord word;
            if (!ReadBox(tag.substr(4), word)) continue;
            // Decoding makes a copy, which the word needs: the bytes behind the view go when the
            // call or the buffer ends.
            word.Text = DecodeText(text);
            if (word.Text.empty()) continue;
            Take(std::move(word));
        } else {
            pos = gt + 1;
        }
    }
    return pos;
}

void TBboxStream::Take(TPdfWord&& word)
{
    // Checked before the word is added, so a page may hold exactly PageWords words; the next one
    // refuses the file.
    if (FPage->Words.size() >= FLimits.PageWords) {
        FRefusal = "strona " + std::to_string(FPagesBegun) + " ma ponad " + Thousands(FLimits.PageWords) + " słów";
        return;
    }
    if (FWords >= FLimits.Words) {
        FRefusal = "plik ma ponad " + Thousands(FLimits.Words) + " słów";
        return;
    }
    FTextBytes += word.Text.size();
    // Counts the decoded bytes of all pages together, not the size of the markup.
    if (FTextBytes > FLimits.TextBytes) {
        FRefusal = "plik ma ponad " + std::to_string(FLimits.TextBytes / (1024 * 1024)) + " MB tekstu";
        return;
    }
    ++FWords;
    FPage->Words.push_back(std::move(word));
}

// Reads a text that is already in memory as one piece. The pages read before a problem are
// returned too, and error, when given, is set in either case, empty if Finish found nothing wrong.
std::vector<TPdfPage> ReadBbox(std::string_view xhtml, std::string* error)
{
    std::vector<TPdfPage> pages;
    TBboxStream stream([&](TPdfPage&& page) { pages.push_back(std::move(page)); });
    stream.Feed(xhtml);
    const std::string problem = stream.Finish();
    if (error) *error = problem;
    return pages;
}

} // namespace lexoria
