#include "CorpusGenerator.h"

#include "Cp1250.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <stdexcept>
#include <unordered_map>

namespace lexoria::bench {

namespace {

class Generator {
public:
    explicit Generator(const CorpusOptions& o) : FOptions(o), FRandom(o.Seed) {}

    Corpus Run()
    {
        LoadVocabulary();
        BlockBuilder b(3);
        // Title lines.
        Line(b, 9, {"ustawa", "z", "dnia", "23", "kwietnia"});
        Sentence(b, 0, 6, 6, false);
        std::size_t article = 1;
        int footnotesDue = 4;
        static const char* Roman[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X"};
        for (int book = 0; FText < FOptions.TargetTextBytes; ++book) {
            Line(b, 13, {Roman[book % 10]});
            for (int title = 0; title < 4 && FText < FOptions.TargetTextBytes; ++title) {
                Line(b, 15, {Roman[title % 10]});
                Sentence(b, 0, 3, 6, false);
                for (int division = 0; division < 3 && FText < FOptions.TargetTextBytes; ++division) {
                    Line(b, 17, {Roman[division % 10]});
                    for (int chapter = 0; chapter < 3 && FText < FOptions.TargetTextBytes; ++chapter) {
                        Line(b, 18, {std::to_string(chapter + 1)});
                        Sentence(b, 0, 2, 5, false);
                        for (int a = 0; a < 12 && FText < FOptions.TargetTextBytes; ++a, ++article) {
                            const bool footnote = --footnotesDue == 0;
                            if (footnote) footnotesDue = 3 + int(FRandom() % 5);
                            Article(b, article, footnote);
                        }
                    }
                }
            }
        }
        for (std::size_t f = 0; f < FFootnotes; ++f) Footnote(b, f);
        Corpus c;
        c.Words = std::move(FWords);
        c.Block = WriteBlock(b.Finish());
        c.MainLines = FLines;
        c.Footnotes = FFootnotes;
        return c;
    }

private:
    void LoadVocabulary()
    {
        std::ifstream in(FOptions.WordList);
        if (!in) throw std::runtime_error("cannot read the word list " + FOptions.WordList);
        std::vector<std::string> all;
        std::string line;
        while (std::getline(in, line))
            if (!line.empty() && line.size() < 24) all.push_back(line);
        std::shuffle(all.begin(), all.end(), FRandom);
        all.resize(std::min(all.size(), FOptions.Vocabulary));
        // Shorter words are commoner in real text: rank by length with some noise.
        std::vector<std::pair<double, std::string>> ranked;
        for (auto& w : all) {
            const std::string cp = Cp1250::FromUtf8(w);
            ranked.emplace_back(double(cp.size()) + std::uniform_real_distribution<>(0, 6)(FRandom), cp);
        }
        std::sort(ranked.begin(), ranked.end());
        for (auto& [k, w] : ranked) Add(w);
        FVocabulary = FWords.size();
        // Zipf frequencies over the ranks.
        std::vector<double> weights(FVocabulary);
        for (std::size_t i = 0; i < FVocabulary; ++i) weights[i] = 1.0 / std::pow(double(i + 1), 1.05);
        FZipf = std::discrete_distribution<std::size_t>(weights.begin(), weights.end());
    }

    std::uint32_t Add(const std::string& w)
    {
        auto it = FIndex.find(w);
        if (it != FIndex.end()) return it->second;
        const auto n = static_cast<std::uint32_t>(FWords.size());
        FWords.push_back(w);
        FIndex.emplace(w, n);
        return n;
    }

    void Word(BlockBuilder& b, std::uint32_t n)
    {
        b.Word(n);
        FText += FWords[n].size() + 1;
    }
    void Word(BlockBuilder& b, const std::string& w) { Word(b, Add(w)); }
    void Mark(BlockBuilder& b, std::uint8_t code)
    {
        b.Mark(code);
        FText += 1;
    }

    void Line(BlockBuilder& b, std::uint8_t prefix, const std::vector<std::string>& words)
    {
        b.BeginLine(prefix);
        for (const std::string& w : words) Word(b, w);
        b.EndLine();
        ++FLines;
    }

    // Words with commas, now and then a parenthesis, ending in a full stop.
    void Words(BlockBuilder& b, int count)
    {
        bool open = false;
        for (int i = 0; i < count; ++i) {
            Word(b, static_cast<std::uint32_t>(FZipf(FRandom)));
            const unsigned r = FRandom() % 100;
            if (i + 1 == count) break;
            if (open && r < 20) {
                Mark(b, 8);
                open = false;
            } else if (r < 9) {
                Mark(b, 11);
            } else if (!open && r < 11) {
                Mark(b, 7);
                open = true;
            } else if (r < 12) {
                Mark(b, 15);
            }
        }
        if (open) Mark(b, 8);
        Mark(b, 13);
    }

    void Sentence(BlockBuilder& b, std::uint8_t prefix, int least, int most, bool marker)
    {
        b.BeginLine(prefix);
        Words(b, least + int(FRandom() % unsigned(most - least + 1)));
        if (marker) Marker(b);
        b.EndLine();
        ++FLines;
    }

    void Marker(BlockBuilder& b)
    {
        b.Marker();
        ++FFootnotes;
    }

    void Article(BlockBuilder& b, std::size_t number, bool footnote)
    {
        const int paragraphs = FRandom() % 3 == 0 ? 1 + int(FRandom() % 4) : 0;
        b.BeginLine(2);
        Word(b, std::to_string(number));
        Mark(b, 13);
        if (paragraphs == 0) {
            Words(b, 10 + int(FRandom() % 30));
            if (footnote) Marker(b);
            b.EndLine();
            ++FLines;
            return;
        }
        b.EndLine();
        ++FLines;
        for (int p = 1; p <= paragraphs; ++p) {
            b.BeginLine(3);
            Word(b, std::to_string(p));
            Mark(b, 13);
            Words(b, 8 + int(FRandom() % 30));
            if (footnote && p == paragraphs) Marker(b);
            b.EndLine();
            ++FLines;
        }
    }

    // "Zmiany tekstu jednolitego: Dz.U. z 2005 r. Nr 12, poz. 345." and sometimes a second line.
    void Footnote(BlockBuilder& b, std::size_t f)
    {
        b.BeginFootnote();
        Word(b, std::string("Zmiana"));
        Word(b, std::string("z"));
        Word(b, std::string("dnia"));
        Word(b, std::to_string(1 + f % 28));
        Mark(b, 13);
        Word(b, std::to_string(1 + f % 12));
        Mark(b, 13);
        Word(b, std::to_string(1997 + f % 20));
        Word(b, std::string("r"));
        Mark(b, 13);
        Word(b, std::string("Dz.U."));
        Word(b, std::to_string(1997 + f % 20));
        Mark(b, 13);
        Word(b, std::to_string(1 + f % 150));
        Mark(b, 13);
        Word(b, std::to_string(1 + (f * 37) % 1500));
        b.EndLine();
        if (f % 3 == 0) {
            b.BeginFootnoteLine();
            Words(b, 6);
            b.EndLine();
        }
    }

    CorpusOptions FOptions;
    std::mt19937 FRandom;
    std::vector<std::string> FWords;
    std::unordered_map<std::string, std::uint32_t> FIndex;
    std::size_t FVocabulary = 0;
    std::discrete_distribution<std::size_t> FZipf;
    std::size_t FText = 0;
    std::size_t FLines = 0;
    std::size_t FFootnotes = 0;
};

} // namespace

Corpus GenerateCode(const CorpusOptions& options) { return Generator(options).Run(); }

} // namespace lexoria::bench
