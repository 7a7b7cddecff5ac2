/*
 * Makes up legal texts as source lines, drawing words and structure from one pseudo-random stream.
 * A generator loads its vocabulary on first use and keeps it, while the lines and counters start
 * afresh with each text. A code grows heading by heading until its main text reaches the target
 * size, and its footnotes follow, one for each marker placed on the way. Footnote references are
 * computed from the footnote's index alone, which lets the library function work out the cited
 * journal entries without reading the codes. The order of random draws shapes the text, so an
 * added draw changes what comes after it.
 */
#include "CorpusGenerator.h"

#include "Cp1250.h"

#include "TextCase.h"

#include <algorithm>
#include <array>
#include <set>
#include <cmath>
#include <fstream>
#include <random>
#include <stdexcept>

namespace lexoria::bench {

namespace {

class Generator {
public:
    explicit Generator(const CorpusOptions& o) : FOptions(o), FRandom(o.Seed) {}

    TSourceFile Run()
    {
        if (FWords.empty()) LoadVocabulary();
        FSource = {};
        FText = 0;
        FFootnotes = 0;
        FSource.Path = "generated-code.txt";
        // These lines bypass Line() and so do not count towards the target size. The last three
        // are the title lines that the directive announces.
        FSource.Lines = {"@name " + FOptions.Title, "@title-lines 3", "USTAWA", "z dnia 23 kwietnia 1964 r.",
                         AsciiUpper(FOptions.Title)};
        static const char* Roman[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X"};
        static const char* Ordinal[] = {"PIERWSZA", "DRUGA", "TRZECIA", "CZWARTA", "PI\xA5TA"};
        // Never reset by a new heading, so articles are numbered straight through the code.
        std::size_t article = 1;
        // The fourth article gets the first footnote; after that the gap is 3 to 7 articles, 3
        // plus a remainder of 0 to 4.
        int footnotesDue = 4;
        // Only the size ends this loop. Each inner loop tests it too, so once the target is
        // reached no further heading or article is begun; the text overshoots by no more than what
        // was being written.
        for (int part = 0; Done() == false; ++part) {
            Line("CZ\xCA\x8C\xC6 " + std::string(Ordinal[part % 5]));
            Line(Sentence(2, 4, false));
            for (int book = 0; book < 3 && !Done(); ++book) {
                Line("KSI\xCAGA " + std::string(Ordinal[book % 5]));
                for (int title = 0; title < 4 && !Done(); ++title) {
                    Line("TYTU\xA3 " + std::string(Roman[title % 10]));
                    Line(Sentence(3, 6, false));
                    for (int division = 0; division < 3 && !Done(); ++division) {
                        Line("DZIA\xA3 " + std::string(Roman[division % 10]));
                        for (int chapter = 0; chapter < 3 && !Done(); ++chapter) {
                            Line("Rozdzia\xB3 " + std::to_string(chapter + 1));
                            Line(Sentence(2, 5, false));
                            for (int sub = 0; sub < 2 && !Done(); ++sub) {
                                Line("Oddzia\xB3 " + std::to_string(sub + 1));
                                for (int a = 0; a < 6 && !Done(); ++a, ++article) {
                                    const bool footnote = --footnotesDue == 0;
                                    if (footnote) footnotesDue = 3 + int(FRandom() % 5);
                                    Article(article, footnote);
                                }
                            }
                        }
                    }
                }
            }
        }
        // Footnotes are added after the main text and outside its size. Their count equals that of
        // the [*] markers, since Article raises FFootnotes whenever it places one.
        FSource.Lines.push_back("@footnotes");
        for (std::size_t f = 0; f < FFootnotes; ++f) Footnote(f);
        // A member is not moved implicitly on return. The next text assigns a fresh FSource before
        // using it.
        return std::move(FSource);
    }

    void SetOptions(const CorpusOptions& o) { FOptions = o; }

    // A journal entry: a heading, and articles up to about `bytes` of text.
    TSourceFile Journal(int year, int number, int position, std::size_t bytes)
    {
        if (FWords.empty()) LoadVocabulary();
        FSource = {};
        FText = 0;
        FSource.Path = "generated-entry.txt";
        FSource.Lines = {"@name Dz.U." + std::to_string(year) + "." + std::to_string(number) + "." + std::to_string(position)};
        Line("USTAWA");
        Line("z dnia 14 lutego " + std::to_string(year) + " r.");
        // The heading lines count too, and the article that crosses the limit is kept whole.
        for (std::size_t a = 1; FText < bytes; ++a) Line("Art. " + std::to_string(a) + ". " + Sentence(10, 40, false));
        return std::move(FSource);
    }

    // The reference footnote f cites.
    // A wider range of positions when a library of entries is made, so that thousands of
    // entries are cited.
    static std::array<int, 3> Cited(std::size_t f, bool wide)
    {
        // Depends on f alone: f = 41 gives 1998, 42 and position 18, or 1518 when wide. The
        // triples repeat after 1500 footnotes, or after 12000 when wide.
        return {1997 + int(f % 20), int(1 + f % 150), int(1 + (f * 37) % (wide ? 4000 : 1500))};
    }

private:
    bool Done() const { return FText >= FOptions.TargetTextBytes; }

    // Callers check that FWords is empty first, because the words are appended and FZipf must
    // cover exactly the indices of FWords.
    void LoadVocabulary()
    {
        std::ifstream in(FOptions.WordList);
        if (!in) throw std::runtime_error("cannot read the word list " + FOptions.WordList);
        std::vector<std::string> all;
        std::string line;
        while (std::getline(in, line))
            if (!line.empty() && line.size() < 24) all.push_back(line);
        // Shuffled before the cut, so that the vocabulary is a sample of the whole list and not
        // its alphabetical beginning.
        std::shuffle(all.begin(), all.end(), FRandom);
        all.resize(std::min(all.size(), FOptions.Vocabulary));
        // Shorter words are commoner in real text: rank by length with some noise.
        std::vector<std::pair<double, std::string>> ranked;
        for (auto& w : all) {
            std::string cp;
            // Words that Windows-1250 cannot hold are dropped after the cut, so the vocabulary may
            // end up smaller than asked for.
            if (!Cp1250::FromUtf8Exact(w, cp)) continue;
            // A word of 3 letters with noise 5 gets 8 and ranks behind one of 7 letters with noise
            // 0.5.
            ranked.emplace_back(double(cp.size()) + std::uniform_real_distribution<>(0, 6)(FRandom), cp);
        }
        std::sort(ranked.begin(), ranked.end());
        for (auto& [k, w] : ranked) FWords.push_back(w);
        std::vector<double> weights(FWords.size());
        // The weight falls with rank: 1 for the first word, about 0.48 for the second and 0.09 for
        // the tenth.
        for (std::size_t i = 0; i < weights.size(); ++i) weights[i] = 1.0 / std::pow(double(i + 1), 1.05);
        FZipf = std::discrete_distribution<std::size_t>(weights.begin(), weights.end());
    }

    void Line(std::string text)
    {
        FText += text.size();
        FSource.Lines.push_back(std::move(text));
    }

    // Words with commas, now and then a parenthesis or a colon, ending in a full stop.
    std::string Words(int count)
    {
        std::string s;
        bool open = false;
        for (int i = 0; i < count; ++i) {
            if (i) s += ' ';
            const unsigned r = FRandom() % 100;
            // One draw r decides all the punctuation around a word. A parenthesis is never nested
            // and never opens at the first word or the last two; as closing needs r >= 80, it
            // holds at least two words.
            if (!open && i > 0 && i + 2 < count && r < 3) {
                s += '(';
                open = true;
            }
            s += FWords[FZipf(FRandom)];
            // Leaves before a comma or colon could land in front of the full stop; a parenthesis
            // still open is closed after the loop.
            if (i + 1 == count) break;
            if (open && r >= 80) {
                s += ')';
                open = false;
            } else if (r >= 3 && r < 12) {
                s += ',';
            } else if (r == 12) {
                s += ':';
            }
        }
        if (open) s += ')';
        return s + ".";
    }

    std::string Sentence(int least, int most, bool marker)
    {
        // Both ends are included: 2 and 4 give a remainder of 0 to 2, so 2 to 4 words.
        return Words(least + int(FRandom() % unsigned(most - least + 1))) + (marker ? "[*]" : "");
    }

    void Article(std::size_t number, bool footnote)
    {
        // About one article in three has paragraphs, 1 to 4 of them; the others are a single line.
        const int paragraphs = FRandom() % 3 == 0 ? 1 + int(FRandom() % 4) : 0;
        const std::string head = "Art. " + std::to_string(number) + ".";
        if (paragraphs == 0) {
            if (footnote) ++FFootnotes;
            Line(head + " " + Sentence(10, 40, false) + Reference(number) + (footnote ? "[*]" : ""));
            return;
        }
        Line(head);
        for (int p = 1; p <= paragraphs; ++p) {
            // Only the last paragraph carries the marker, so an article adds at most one footnote.
            const bool marker = footnote && p == paragraphs;
            if (marker) ++FFootnotes;
            Line("\xA7 " + std::to_string(p) + ". " + Sentence(8, 38, false) + Reference(number) + (marker ? "[*]" : ""));
        }
    }

    // With CrossReferences, now and then a sentence that cites an earlier article, as codes
    // cite their own provisions.
    std::string Reference(std::size_t number)
    {
        // Articles 1 and 2 cite nothing. With the option off the test stops before drawing a
        // number, so the random stream is not advanced.
        if (!FOptions.CrossReferences || number < 3 || FRandom() % 4 != 0) return {};
        const std::string to = std::to_string(1 + FRandom() % (number - 1));
        if (FRandom() % 2) return " Przepis art. " + to + " stosuje si\xEA odpowiednio.";
        // For article 10 this cites one of 1 to 9, and then 9. The literal is split so that the e
        // is not read as part of the hex escape.
        return " Z zastrze\xBF" "eniem art. " + to + " i " + std::to_string(number - 1) + ".";
    }

    // "Zmieniony przez art. 1 ustawy z dnia 14 lutego 2005 r. (Dz.U.2005.12.345)." and now
    // and then a second line.
    void Footnote(std::size_t f)
    {
        const auto [year, number, position] = Cited(f, FOptions.BothReferenceForms);
        const std::string y = std::to_string(year), n = std::to_string(number), p = std::to_string(position);
        // With both forms on, odd footnotes are spaced: f = 1 gives "Dz. U. 1998. 2. 38", and f =
        // 0 gives "Dz.U.1997.1.1".
        const std::string reference = FOptions.BothReferenceForms && f % 2 ? "Dz. U. " + y + ". " + n + ". " + p
                                                                           : "Dz.U." + y + "." + n + "." + p;
        // Days stop at 28, so the date exists in every month. PackCode counts footnotes by the
        // leading asterisk, which the indented second line lacks.
        FSource.Lines.push_back("* Zmieniony przez art. " + std::to_string(1 + f % 9) + " ustawy z dnia " +
                                std::to_string(1 + f % 28) + "." + std::to_string(1 + f % 12) + "." + y + " r. (" +
                                reference + ").");
        if (f % 3 == 0) FSource.Lines.push_back("  " + Words(6));
    }

    CorpusOptions FOptions;
    std::mt19937 FRandom;
    std::vector<std::string> FWords;
    std::discrete_distribution<std::size_t> FZipf;
    TSourceFile FSource;
    std::size_t FText = 0;
    std::size_t FFootnotes = 0;
};

} // namespace

TSourceFile GenerateCodeSource(const CorpusOptions& options) { return Generator(options).Run(); }

std::vector<TSourceFile> GenerateLibrarySources(const CorpusOptions& options, const std::vector<std::string>& titles,
                                                std::size_t journals, std::size_t entryBytes)
{
    std::vector<TSourceFile> sources;
    // One generator serves all the texts, so the word list is read and ranked once.
    Generator generator(options);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        CorpusOptions o = options;
        o.Title = titles[i];
        o.Seed = options.Seed + std::uint32_t(i);
        generator.SetOptions(o);
        sources.push_back(generator.Run());
    }
    std::set<std::array<int, 3>> cited;
    // Every code numbers its footnotes from 0, so counting f up from 0 meets the same references;
    // the flag must match the one Footnote passes. The set drops repeats, and the bound on f ends
    // the search when there are too few: 2000 entries in the narrow range stop at 1500.
    for (std::size_t f = 0; cited.size() < journals && f < journals * 4; ++f) cited.insert(Generator::Cited(f, options.BothReferenceForms));
    for (const auto& [year, number, position] : cited) sources.push_back(generator.Journal(year, number, position, entryBytes));
    return sources;
}

Corpus PackCode(const TSourceFile& source)
{
    TPackedLibrary library = Pack({source});
    Corpus c;
    c.Dictionary = std::move(library.Dictionary);
    // Relies on a single source having been packed, so that the first block is that source's.
    c.Block = std::move(library.Blocks.begin()->second);
    c.MainLines = library.Lines;
    for (const auto& line : source.Lines) {
        // The added byte stands for the newline that the stored lines lack.
        c.SourceBytes += line.size() + 1;
        c.Footnotes += line.size() > 1 && line[0] == '*';
    }
    return c;
}

Corpus GenerateCode(const CorpusOptions& options) { return PackCode(GenerateCodeSource(options)); }

} // namespace lexoria::bench
