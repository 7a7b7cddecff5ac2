#pragma once
// Generates a code of realistic size and structure for benchmarks: headings of every level,
// articles and paragraphs of sentences with punctuation, and footnotes every few articles.
// Words come from the Polish word list with Zipf-like frequencies (short words commoner),
// as in real legal text. The code is written as library source text and packed by the
// library builder, like any other document. Nothing generated here is ever committed.

#include "LibraryWriter.h"
#include "Packer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lexoria::bench {

struct CorpusOptions {
    std::size_t TargetTextBytes = 3'200'000; // main text, roughly
    std::size_t Vocabulary = 50'000;         // distinct words taken from the list
    std::uint32_t Seed = 2026;
    std::string WordList = "/usr/share/dict/polish";
    std::string Title = "Kodeks cywilny"; // Windows-1250
    // Footnotes cite their journals in both written forms, in turns, instead of the compact
    // form alone.
    bool BothReferenceForms = false;
    // Now and then a sentence cites an earlier article ("Przepis art. 12 stosuje się
    // odpowiednio."), so that the text has references to draw as links.
    bool CrossReferences = false;
};

// A whole library: fifteen codes of the options' size (their titles, and seeds from the
// options' own on), and journal entries (about entryBytes each) for the first `journals`
// references that the codes' footnotes cite.
std::vector<TSourceFile> GenerateLibrarySources(const CorpusOptions& options, const std::vector<std::string>& titles,
                                                std::size_t journals, std::size_t entryBytes);

// The code's source: "@name Kodeks cywilny", its lines, its footnotes (Windows-1250).
// Throws std::runtime_error when the word list cannot be read.
TSourceFile GenerateCodeSource(const CorpusOptions& options);

struct Corpus {
    Bytes Dictionary; // a dictionary file
    Bytes Block;      // the code's block
    std::size_t MainLines = 0;
    std::size_t Footnotes = 0;
    std::size_t SourceBytes = 0;
};

// One source packed alone into a dictionary and its block.
Corpus PackCode(const TSourceFile& source);
// The generated code so packed.
Corpus GenerateCode(const CorpusOptions& options);

} // namespace lexoria::bench
