// The decoder against a plain model of it. The model follows the decoding steps token by
// token, with the pending text as a string; the real decoder copies words in runs and keeps
// its state in registers. Random blocks (long lines, long groups of marks, marks that wait in
// vain, footnote markers at odd positions, long and empty words, every word width) must
// decode to the same runs, main lines and footnote lines in both modes.

#include "DecodeHelpers.h"
#include "LibraryWriter.h"
#include "LineDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace lexoria::test {
namespace {

// Lines is filled only in collecting mode. In that mode Main receives no main text, just the empty
// separator lines, while Footnotes is filled the same way in both modes.
struct ModelOutput {
    std::vector<RunList> Lines;
    TStringList Main;
    TStringList Footnotes;
};

// Good for one Run: the counters start from their field initialisers and Run resets just two of
// them, so a second call would go on from where the first one stopped.
class Model {
public:
    Model(const TBlockSpec& b, const std::vector<std::string>& dictionary, bool collect)
        : B(b), Dict(dictionary), Collect(collect)
    {
    }

    // Decodes the main text first, then the footnotes. Both passes share the word, mark and line
    // counters, so the footnote pass picks up at the first word and line the main pass left over
    // and the order cannot be swapped.
    ModelOutput Run()
    {
        ModelOutput out;
        Out = &out;
        if (Collect) out.Lines.emplace_back();
        // Gap is compared after a token is written and raised afterwards. Starting at 1 puts a
        // mark with gap 2 after the second token; a first mark with gap 0 needs a start of 0 to
        // match after the first token.
        Gap = !B.Znaki.empty() && B.Znaki[0].Gap != 0 ? 1 : 0;
        FindFootnoteEntry();
        DecodeTokens(0, std::int32_t(B.LastMainToken), out.Main);
        // In the main pass this is the running footnote number. From here on it is the index of
        // the current footnote in BlokPrzypisow, so it has to start again at 0.
        MarkerCount = 0;
        FootnoteLineCount = 0;
        if (!B.BlokPrzypisow.empty())
            DecodeTokens(WordCount, std::int32_t(B.Words.size()) - 1, out.Footnotes);
        // Closing a main line opens the next one, and the closing entry of SlowaWWierszu makes
        // this happen after the last line too. That leaves one empty line to drop.
        if (Collect) out.Lines.pop_back();
        return out;
    }

private:
    // Takes tokens first to last, both included. A token is a line prefix or a word. In the
    // footnote pass the range is given in word indexes, since no prefixes occur there.
    void DecodeTokens(std::int64_t first, std::int64_t last, TStringList& target)
    {
        const bool main = first == 0;
        const auto& z = B.Znaki;
        for (std::int64_t token = first; token <= last; ++token) {
            // Base plus the mark's gap is its absolute token position: with Base 4 and gap 2 it
            // matches once 6 tokens have been counted. This must run before the token's own text
            // so that the parenthesis stands ahead of it.
            if (LineTokens == 0 && Mark < z.size() && z[Mark].Gap + Base == TokenCount &&
                z[Mark].Code == 7) {
                Pending += "(";
                Base += z[Mark].Gap;
                ++Mark;
                ++LineMarks;
                Gap = 1;
            }
            const std::uint8_t kind = Line < std::int64_t(B.Art.size()) ? B.Art[Line] : 0;
            // A prefix uses up a token but no word, so WordCount stays put. Pending is assigned
            // rather than extended, which discards anything carried over from the previous line
            // and a parenthesis just added, although that mark stays counted.
            if (main && LineTokens == 0 && kind != 0) {
                if (Collect) {
                    Out->Lines.back().emplace_back(kind, std::string(PrefixText(kind)));
                    Pending = " ";
                } else {
                    Pending = std::string(PrefixText(kind)) + " ";
                }
            } else {
                if (!main && LineTokens == 0) Pending = " ";
                EmitFootnoteMarkers(false);
                // Other widths add neither text nor a space, yet the word still counts, so line
                // ends and marks keep their places.
                if (B.WordWidth >= 1 && B.WordWidth <= 4) Pending += Dict[B.Words[WordCount]] + " ";
                ++WordCount;
            }
            ++LineTokens;
            ++TokenCount;
            // Marks with gap 0 belong to the group of the mark before them, so the loop takes them
            // all after the same token. Gap goes to 0 here and to 1 below, ready for the next
            // token.
            if (Mark < z.size() && z[Mark].Gap == Gap) {
                do {
                    const TPunctuation p = PunctuationText(z[Mark].Code);
                    // Drops the space left by the word. After "ab " a "." with SpaceAfter but no
                    // SpaceBefore gives "ab. ".
                    if (!p.SpaceBefore && !Pending.empty()) Pending.pop_back();
                    Pending += p.Text;
                    if (p.SpaceAfter) Pending += " ";
                    ++Mark;
                    ++LineMarks;
                } while (Mark < z.size() && z[Mark].Gap == 0);
                Base += Gap;
                Gap = 0;
            }
            ++Gap;
            if (LineTokens == B.SlowaWWierszu[Line]) CloseLine(main, target);
        }
    }

    // Finishes the current line in a fixed order: cut off the carry, add markers at the line end,
    // add marks still owed, write the text, then reset the line's counters and move on.
    void CloseLine(bool main, TStringList& target)
    {
        const std::int64_t own = B.ZnakiWWierszu[Line];
        const std::int64_t n = LineMarks;
        // Marks taken beyond the line's own count belong to the next line. With 2 taken and 1
        // owned, t is 1 and the last two characters are cut: "abc.( " leaves "abc." and carries
        // "(". An own count of 0 gives t = 0.
        const std::int64_t t = n > 0 && own > 0 && own < n ? n - own : 0;
        std::string carry;
        if (std::int64_t(Pending.size()) < t + 1) {
            for (char c : Pending)
                if (c != ' ') carry += c;
            Pending.clear();
        } else {
            // Even with t = 0 one character is cut. It is normally the trailing space, but a mark
            // that adds no space after itself is moved to the next line instead.
            for (std::size_t i = Pending.size() - std::size_t(t + 1); i < Pending.size(); ++i)
                if (Pending[i] != ' ') carry += Pending[i];
            Pending.resize(Pending.size() - std::size_t(t + 1));
        }
        EmitFootnoteMarkers(true);
        if (!B.Przypisy.empty() && own > LineMarks) {
            // Fixed before the loop because each group raises LineMarks. Gap is lowered by one
            // since it was already raised for the token to come; markers at the line end have
            // raised it again, so a mark counted past them can match here.
            const std::int64_t times = own - LineMarks;
            --Gap;
            for (std::int64_t i = 0; i < times; ++i) EmitPunctuationGroup();
            ++Gap;
        }
        if (main) {
            if (Collect)
                Out->Lines.back().emplace_back(0, Pending);
            else
                target.push_back(Pending);
            if (Line > (B.TitleLineByte > 0 ? B.TitleLineByte - 1 : 0)) target.emplace_back();
        } else if (FootnoteLineCount == 0) {
            target.emplace_back();
            // A footnote that opens with its own number's word is written under that number.
            std::string number = std::to_string(MarkerCount + 1), text = Pending;
            if (Pending.size() >= 3 && Pending[0] == ' ' && Pending[1] == FootnoteNumberByte) {
                // The number runs from the byte to the next space, or to the end of the text when
                // there is none. A space at index 2 means the byte stands alone, and then the
                // counted number and the whole text are kept.
                const std::size_t space = std::min(Pending.find(' ', 2), Pending.size());
                if (space > 2) {
                    number = Pending.substr(2, space - 2);
                    if (number == MarginNoteLabel) number = MarginNoteText;
                    text = Pending.substr(space);
                }
            }
            target.push_back("(" + number + ") " + text);
        } else {
            target.push_back(Pending);
        }
        LineTokens = 0;
        MarkerIndex = 0;
        LineMarks = 0;
        Pending = carry;
        ++Line;
        if (main) {
            // Needs the new value of Line, so it comes after the increment.
            FindFootnoteEntry();
        } else if (B.BlokPrzypisow[MarkerCount] == FootnoteLineCount) {
            ++MarkerCount;
            FootnoteLineCount = 0;
        } else {
            ++FootnoteLineCount;
        }
        if (main && Collect && Line < std::int64_t(B.SlowaWWierszu.size())) Out->Lines.emplace_back();
    }

    // Writes the marker due at the current token position. Within a line one marker is written per
    // call, so with positions 2, 2, 5 in a longer line the second 2 is never matched and holds
    // back the 5. At the line end all remaining markers follow once the first one matches.
    void EmitFootnoteMarkers(bool atLineEnd)
    {
        if (!Entry || MarkerIndex >= Entry->Positions.size() ||
            Entry->Positions[MarkerIndex] != LineTokens)
            return;
        do {
            ++MarkerIndex;
            ++MarkerCount;
            // When collecting, the text so far is closed as a run and the marker becomes an empty
            // run of kind 4 instead of a number in the text.
            if (Collect) {
                Out->Lines.back().emplace_back(0, Pending);
                Out->Lines.back().emplace_back(4, "");
                Pending = atLineEnd ? "" : " ";
            } else if (atLineEnd) {
                Pending += " (" + std::to_string(MarkerCount) + ")";
            } else {
                Pending += "(" + std::to_string(MarkerCount) + ") ";
            }
            // A marker counts as a token, so the gaps of later marks include it.
            ++Gap;
            ++TokenCount;
        } while (atLineEnd && MarkerIndex < Entry->Positions.size());
        if (Mark >= B.Znaki.size()) return;
        const std::int64_t g = B.Znaki[Mark].Gap;
        // Gap - 1 is the count the marker itself stands at. If Gap was 3 before the marker, a mark
        // with gap 3 belongs right behind it, giving "(1), " for a comma. A gap of 1 is taken
        // whatever the count is.
        if (g == 1 || (!atLineEnd && g == Gap - 1)) {
            std::int64_t step = g;
            if (g == 1) {
                Gap = 1;
                step = 1;
            } else {
                --Gap;
            }
            if (!atLineEnd && !Pending.empty()) Pending.pop_back();
            EmitPunctuationGroup();
            ++Gap;
            Pending += " ";
            Base += step;
        }
    }

    // Adds the bare text of the marks, without the spacing rules, so callers see to spaces
    // themselves. It does nothing unless the next mark's gap equals Gap, which callers set up
    // beforehand.
    void EmitPunctuationGroup()
    {
        const auto& z = B.Znaki;
        if (Mark >= z.size() || z[Mark].Gap != Gap) return;
        do {
            Pending += PunctuationText(z[Mark].Code).Text;
            ++Mark;
            ++LineMarks;
        } while (Mark < z.size() && z[Mark].Gap == 0);
        Gap = 0;
    }

    // The search resumes behind the last entry found, so entries must be in ascending line order
    // and a second entry for the same line is passed over. A line without an entry leaves
    // SearchStart where it was.
    void FindFootnoteEntry()
    {
        Entry = nullptr;
        for (std::size_t i = SearchStart; i < B.Przypisy.size(); ++i)
            if (B.Przypisy[i].Line == Line) {
                Entry = &B.Przypisy[i];
                SearchStart = i + 1;
                return;
            }
    }

    // Held by reference: the block and the dictionary must outlive the model, and Entry points
    // into the block.
    const TBlockSpec& B;
    const std::vector<std::string>& Dict;
    const bool Collect;
    ModelOutput* Out = nullptr;
    // TokenCount includes prefixes, words and markers; WordCount counts words alone and indexes
    // B.Words.
    std::int64_t Line = 0, LineTokens = 0, TokenCount = 0, WordCount = 0;
    std::size_t Mark = 0;
    // Gap is the distance in tokens from the last group of marks, Base the sum of gaps already
    // used up, and LineMarks the marks taken since the line was opened.
    std::int64_t Gap = 0, Base = 0, LineMarks = 0;
    std::string Pending;
    const TBlockSpec::Entry* Entry = nullptr;
    std::size_t SearchStart = 0, MarkerIndex = 0;
    std::int64_t MarkerCount = 0, FootnoteLineCount = 0;
};

// A consistent block whose details are left to chance.
TBlockSpec RandomBlock(std::mt19937& rng, std::size_t dictionarySize, std::uint8_t width)
{
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    TBlockSpec b;
    b.TitleLineByte = std::uint8_t(pick(0, 3));
    b.WordWidth = width;
    const int mainLines = pick(1, 30);
    const int footnotes = pick(0, 4);
    std::int64_t mainTokens = 0, words = 0;
    b.Art.clear();
    for (int l = 0; l < mainLines; ++l) {
        // Now and then a line far longer than the decoder's batches of words.
        const int tokens = pick(0, 9) == 0 ? pick(60, 300) : pick(1, 25);
        const int kinds[] = {1, 2, 3, 6, 7, 12, 19, 23};
        const std::uint8_t kind = pick(0, 2) == 0 ? std::uint8_t(kinds[pick(0, 7)]) : 0;
        b.Art.push_back(kind);
        b.SlowaWWierszu.push_back(std::uint16_t(tokens));
        b.ZnakiWWierszu.push_back(std::uint8_t(pick(0, 3) == 0 ? pick(0, 4) : 0));
        mainTokens += tokens;
        // Must agree with the decoding steps, where a prefix takes the place of one word;
        // otherwise the footnote pass would start at the wrong word.
        words += tokens - (kind ? 1 : 0);
        if (pick(0, 3) == 0) {
            TBlockSpec::Entry e{std::uint16_t(l), {}};
            // Positions may repeat or lie one past the line end, and are sorted because markers
            // are matched strictly in order.
            for (int m = pick(1, 3); m > 0; --m) e.Positions.push_back(std::uint16_t(pick(0, tokens + 1)));
            std::sort(e.Positions.begin(), e.Positions.end());
            b.Przypisy.push_back(e);
        }
    }
    if (!b.Przypisy.empty()) {
        for (int f = 0; f < footnotes; ++f) {
            const int lines = pick(1, 3);
            b.BlokPrzypisow.push_back(std::uint8_t(lines - 1));
            for (int l = 0; l < lines; ++l) {
                const int tokens = pick(1, 12);
                b.SlowaWWierszu.push_back(std::uint16_t(tokens));
                b.ZnakiWWierszu.push_back(std::uint8_t(pick(0, 2)));
                words += tokens;
            }
        }
    }
    // The closing line that the main pass opens but never fills.
    b.SlowaWWierszu.push_back(1);
    b.ZnakiWWierszu.push_back(0);
    b.LastMainToken = std::uint32_t(mainTokens - 1);

    // Marks: mostly short gaps, some groups of many marks, some gaps of 0 that start no
    // group, a few gaps too long for any line.
    const std::int64_t allTokens = mainTokens + words;
    // The main words are counted twice in the total, which makes surplus marks likely. A gap of 0
    // still adds 1 to placed, so each pass moves forward.
    for (std::int64_t placed = 0; placed < allTokens;) {
        int gap = pick(1, 7);
        const int roll = pick(0, 40);
        if (roll == 0) gap = pick(100, 255);
        if (roll == 1) gap = 0;
        b.Znaki.push_back({std::uint8_t(pick(0, 70)), std::uint8_t(gap)});
        if (gap != 0 && pick(0, 12) == 0)
            for (int more = pick(1, pick(0, 5) == 0 ? 150 : 3); more > 0; --more)
                b.Znaki.push_back({std::uint8_t(pick(0, 70)), 0});
        if (pick(0, 20) == 0) b.Znaki.push_back({7, std::uint8_t(pick(1, 3))}); // an opening parenthesis
        placed += gap == 0 ? 1 : gap;
    }
    if (!b.Znaki.empty() && pick(0, 5) == 0) b.Znaki[0].Gap = 0;

    // Each index stays below the dictionary size, as the model looks words up without a range
    // check.
    for (std::int64_t w = 0; w < words; ++w)
        b.Words.push_back(std::uint32_t(pick(0, int(dictionarySize) - 1)));
    return b;
}

std::vector<std::string> RandomDictionary(std::mt19937& rng, std::size_t size)
{
    std::vector<std::string> words;
    for (std::size_t i = 0; i < size; ++i) {
        const int roll = std::uniform_int_distribution<int>(0, 20)(rng);
        // Mostly short words; some longer than one or two fixed-size copies; some empty.
        const int length = roll == 0 ? 0 : roll == 1 ? std::uniform_int_distribution<int>(17, 70)(rng)
                                                     : std::uniform_int_distribution<int>(1, 12)(rng);
        std::string w;
        // Steps of 7 through 26 letters repeat only after 26 characters, so a copy that is shifted
        // or cut short shows up. Word 0 begins "ahovc".
        for (int c = 0; c < length; ++c) w += char('a' + (i + std::size_t(c) * 7) % 26);
        // Some are a footnote's own number ("\x81" "7"), a margin note's word, or the byte alone.
        if (roll == 2)
            w = FootnoteNumberByte + (i % 3 == 0   ? std::string()
                                      : i % 3 == 1 ? std::string(MarginNoteLabel)
                                                   : std::to_string(i % 40));
        words.push_back(w);
    }
    return words;
}

TEST(DecoderModel, RandomBlocksDecodeAsTheStepsSay)
{
    // The fixed seed gives the same blocks on each run with the same standard library; the
    // distributions may draw differently in another one.
    std::mt19937 rng(20261215);
    struct Setting {
        std::size_t DictionarySize;
        std::uint8_t Width;
    };
    // Every word width, 3 reading four bytes like 4, and 0 reading nothing.
    for (const Setting s : {Setting{200, 1}, Setting{3000, 2}, Setting{70000, 3}, Setting{300, 4},
                            Setting{50, 0}}) {
        const std::vector<std::string> dictionary = RandomDictionary(rng, s.DictionarySize);
        Library lib(std::vector<std::string>(dictionary.begin(), dictionary.end()));
        for (int round = 0; round < 60; ++round) {
            const TBlockSpec tables = RandomBlock(rng, s.DictionarySize, s.Width);
            const Bytes block = WriteBlock(tables);
            SCOPED_TRACE("width " + std::to_string(s.Width) + ", round " + std::to_string(round));
            for (bool collect : {true, false}) {
                // A new model for each mode, since its counters are used up by one run.
                const ModelOutput want = Model(tables, dictionary, collect).Run();
                Decoded got = lib.Decode(block, collect);
                std::vector<RunList> lines;
                for (TWiersz line : got.Plik) lines.push_back(RunsOf(line));
                if (collect) {
                    ASSERT_EQ(lines, want.Lines);
                }
                ASSERT_EQ(got.Main, want.Main);
                ASSERT_EQ(got.Footnotes, want.Footnotes);
            }
        }
    }
}

} // namespace
} // namespace lexoria::test
