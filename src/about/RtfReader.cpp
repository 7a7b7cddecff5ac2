#include "RtfReader.h"

#include <algorithm>
#include <cstdlib>

namespace lexoria {

namespace {

struct State {
    bool Bold = false;
    bool Italic = false;
    bool Skip = false; // inside a destination without text
    int UnicodeSkip = 1; // \ucN: characters that follow a \uN as its fallback
};

constexpr std::size_t MaxDepth = 256;

// Words that hide the rest of their group. A group marked with \* needs no entry here, as that
// symbol sets Skip itself.
bool IsSkippedDestination(std::string_view word)
{
    static constexpr std::string_view skipped[] = {
        "fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "footer", "generator",
        "listtable", "listoverridetable", "rsidtbl", "xmlnstbl", "themedata", "latentstyles"};
    for (std::string_view s : skipped)
        if (word == s) return true;
    return false;
}

// Gives -1 rather than 0 for a character that is no hex digit, so that a broken escape differs
// from \'00.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::vector<TRtfRun> ReadRtf(std::string_view rtf)
{
    std::vector<TRtfRun> runs;
    std::vector<State> stack{State{}};
    int pendingFallback = 0;
    // Text joins the last run when that is a run of bytes with the same formatting. "Licen\'b3" so
    // becomes one run, and an address written partly with byte escapes can still be found whole.
    auto emitBytes = [&](std::string_view bytes) {
        const State& s = stack.back();
        if (s.Skip || bytes.empty()) return;
        if (!runs.empty() && runs.back().CodePoint == 0 && !runs.back().ParagraphEnd && runs.back().Bold == s.Bold &&
            runs.back().Italic == s.Italic) {
            runs.back().Bytes.append(bytes);
        } else {
            TRtfRun r;
            r.Bytes = std::string(bytes);
            r.Bold = s.Bold;
            r.Italic = s.Italic;
            runs.push_back(std::move(r));
        }
    };
    std::size_t i = 0;
    while (i < rtf.size()) {
        const char c = rtf[i];
        if (c == '{') {
            // The copy lets a group inherit the formatting around it and lose its own changes at
            // the closing brace.
            if (stack.size() < MaxDepth) stack.push_back(stack.back());
            ++i;
        } else if (c == '}') {
            // The first state stays, so stack.back() is valid even after a stray closing brace.
            if (stack.size() > 1) stack.pop_back();
            ++i;
        } else if (c == '\r' || c == '\n') {
            ++i;
        } else if (c != '\\') {
            std::size_t j = i;
            while (j < rtf.size() && rtf[j] != '\\' && rtf[j] != '{' && rtf[j] != '}' && rtf[j] != '\r' && rtf[j] != '\n')
                ++j;
            std::string_view text = rtf.substr(i, j - i);
            // Characters right after a \uN are its fallback for old readers.
            while (pendingFallback > 0 && !text.empty()) {
                text.remove_prefix(1);
                --pendingFallback;
            }
            emitBytes(text);
            i = j;
        } else {
            ++i; // the backslash
            if (i >= rtf.size()) break;
            const char d = rtf[i];
            if (d == '\\' || d == '{' || d == '}') {
                emitBytes(std::string_view(&rtf[i], 1));
                ++i;
            } else if (d == '\'') {
                const int hi = i + 1 < rtf.size() ? HexValue(rtf[i + 1]) : -1;
                const int lo = i + 2 < rtf.size() ? HexValue(rtf[i + 2]) : -1;
                // With bad or missing digits only the quote is passed over, and what follows is
                // read as text.
                i += 1;
                if (hi >= 0 && lo >= 0) {
                    i += 2;
                    if (pendingFallback > 0) {
                        // A whole \'xx counts as one fallback character.
                        --pendingFallback;
                    } else {
                        const char byte = static_cast<char>(hi * 16 + lo);
                        emitBytes(std::string_view(&byte, 1));
                    }
                }
            } else if (d == '*') {
                stack.back().Skip = true;
                ++i;
            } else if (d == '~') {
                emitBytes("\xA0");
                ++i;
            } else if ((d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z')) {
                std::size_t j = i;
                while (j < rtf.size() && ((rtf[j] >= 'a' && rtf[j] <= 'z') || (rtf[j] >= 'A' && rtf[j] <= 'Z'))) ++j;
                const std::string_view word = rtf.substr(i, j - i);
                bool hasParam = false;
                long param = 0;
                std::size_t k = j;
                bool negative = false;
                if (k < rtf.size() && rtf[k] == '-') {
                    negative = true;
                    ++k;
                }
                std::size_t digits = 0;
                while (k < rtf.size() && rtf[k] >= '0' && rtf[k] <= '9' && digits < 10) {
                    param = param * 10 + (rtf[k] - '0');
                    ++k;
                    ++digits;
                }
                while (k < rtf.size() && rtf[k] >= '0' && rtf[k] <= '9') ++k; // absurdly long numbers
                // A "-" with no digit after it is not part of the word: j stays before it, and it
                // is read as text.
                if (digits) {
                    hasParam = true;
                    j = k;
                    if (negative) param = -param;
                }
                if (j < rtf.size() && rtf[j] == ' ') ++j; // the delimiting space belongs to the word
                i = j;
                State& s = stack.back();
                if (word == "par" || word == "line") {
                    if (!s.Skip) {
                        TRtfRun r;
                        r.ParagraphEnd = true;
                        runs.push_back(r);
                    }
                } else if (word == "tab") {
                    emitBytes("\t");
                } else if (word == "b") {
                    s.Bold = !hasParam || param != 0;
                } else if (word == "i") {
                    s.Italic = !hasParam || param != 0;
                } else if (word == "plain") {
                    s.Bold = s.Italic = false;
                } else if (word == "uc" && hasParam) {
                    s.UnicodeSkip = int(std::clamp(param, 0L, 8L));
                } else if (word == "u" && hasParam) {
                    // RTF writes the parameter as a signed 16-bit number, so characters above
                    // 32767 come as negative values: -4051 + 65536 = 61485.
                    const long v = param < 0 ? param + 65536 : param;
                    // Zero is left out because a CodePoint of 0 marks a run of bytes.
                    if (!s.Skip && v > 0 && v < 0x110000) {
                        TRtfRun r;
                        r.CodePoint = char32_t(v);
                        r.Bold = s.Bold;
                        r.Italic = s.Italic;
                        runs.push_back(r);
                    }
                    // Set even for a value out of range, so that its fallback does not show up as
                    // text.
                    pendingFallback = s.UnicodeSkip;
                } else if (IsSkippedDestination(word)) {
                    s.Skip = true;
                }
            } else {
                ++i; // a control symbol we do not use
            }
        }
    }
    return runs;
}

} // namespace lexoria
