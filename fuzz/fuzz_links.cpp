// Any bytes as a small document, one line per "\n", each line's first byte choosing its
// prefix (none, "ART", "Art", "§" or a heading word) and a byte 0x01 standing for a footnote
// marker: its links lie inside their lines' text after the prefix, in text order, and lead
// to article or paragraph lines of the document they name; its index leads where go to does.
#include "Address.h"
#include "DocumentText.h"
#include "Links.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace lexoria;

namespace {

constexpr int OwnCode = 0;   // Kodeks cywilny
// FindLinks is given an index for this code alone, so a link into a code other than this one and
// the document's own is a failure.
constexpr int OtherCode = 6; // Kodeks postępowania cywilnego, the one other code at hand
constexpr std::size_t MaxLines = 64;

void AddRun(TDecodedDocument& doc, std::uint8_t kind, std::string_view text)
{
    // The run's offset is the text size before Put, so the run must be recorded first; after Put
    // it would point past its own text.
    doc.Runs.push_back({std::uint32_t(doc.Text.Size()), std::uint32_t(text.size()), kind});
    doc.Text.Put(text);
}

TPlik OtherCodeDocument()
{
    auto doc = std::make_shared<TDecodedDocument>();
    const std::pair<std::uint8_t, std::string_view> lines[][2] = {
        {{2, "Art"}, {0, ". 1. Przepis"}},
        {{2, "Art"}, {0, ". 5. \xA7 1. Pierwszy"}},
        {{3, "\xA7"}, {0, " 2. Drugi"}},
        {{1, "ART"}, {0, ". 417^1. z"}},
    };
    for (const auto& line : lines) {
        // A line is stored as the number of its first run, so this goes in before the line's runs.
        // With two runs a line the starts here are 0, 2, 4 and 6.
        doc->LineStarts.push_back(std::uint32_t(doc->Runs.size()));
        for (const auto& [kind, text] : line) AddRun(*doc, kind, text);
    }
    return TPlik(doc);
}

TPlik DocumentFrom(std::string_view input)
{
    auto doc = std::make_shared<TDecodedDocument>();
    while (!input.empty() && doc->LineStarts.size() < MaxLines) {
        // Without a newline find gives npos, which min turns into the rest of the input; the same
        // clamp below keeps remove_prefix within the view.
        const std::size_t end = std::min(input.find('\n'), input.size());
        std::string_view line = input.substr(0, end);
        input.remove_prefix(std::min(end + 1, input.size()));
        doc->LineStarts.push_back(std::uint32_t(doc->Runs.size()));
        // An empty line keeps its start but gets no runs, which is why PrefixLength tests for an
        // empty line.
        if (line.empty()) continue;
        const std::uint8_t choice = std::uint8_t(line[0]);
        line.remove_prefix(1);
        switch (choice % 5) {
        case 1: AddRun(*doc, KindArtUpper, RunPrefixes[KindArtUpper]); break;
        case 2: AddRun(*doc, KindArt, RunPrefixes[KindArt]); break;
        case 3: AddRun(*doc, KindParagraph, RunPrefixes[KindParagraph]); break;
        case 4: {
            // Choices here are 4, 9, 14 and so on; dividing by 5 first makes them 0, 1, 2, so the
            // remainder can reach successive heading kinds. Choice 9 gives the second one.
            const std::uint8_t kind = std::uint8_t(KindFirstHeading + choice / 5 % (KindLastHeading - KindFirstHeading + 1));
            AddRun(*doc, kind, RunPrefixes[kind]);
            break;
        }
        default: break;
        }
        // "a", 0x01, "b" becomes a text run, a marker run and a text run. The marker's text is
        // empty, so it takes no room in the line's offsets, and the last text run may be empty
        // too.
        for (;;) {
            const std::size_t marker = line.find('\x01');
            AddRun(*doc, KindText, line.substr(0, marker));
            if (marker == std::string_view::npos) break;
            AddRun(*doc, KindMarker, "");
            line.remove_prefix(marker + 1);
        }
    }
    return TPlik(doc);
}

bool IsProvision(const TWiersz& line) { return IsArticleLine(line) || IsParagraphLine(line); }

std::size_t PrefixLength(const TWiersz& line)
{
    const std::uint8_t k = line.empty() ? KindText : line[0].Kind;
    return k == KindText || k == KindMarker ? 0 : line[0].Text.size();
}

std::optional<std::uint32_t> GoTo(const TPlik& plik, const std::string& label, const std::string& paragraph)
{
    // An empty paragraph asks for the article itself.
    const auto line = FindArticle(plik, TAddress{label, paragraph});
    return line ? std::optional<std::uint32_t>(std::uint32_t(*line)) : std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const TPlik other = OtherCodeDocument();
    static const TArticleIndex otherIndex(other);
    static const CodeIndexes others = [](int code) { return code == OtherCode ? &otherIndex : nullptr; };

    const TPlik plik = DocumentFrom(std::string_view(reinterpret_cast<const char*>(data), size));
    const TArticleIndex own(plik);
    const std::vector<TTextLink> links = FindLinks(plik, own, others, OwnCode);

    const TTextLink* before = nullptr;
    for (const TTextLink& link : links) {
        if (link.Line >= plik.size() || link.Length == 0) __builtin_trap();
        const TWiersz line = plik[link.Line];
        // Added up as std::size_t, so that narrower fields cannot wrap round and pass.
        if (std::size_t(link.Start) + link.Length > LineText(line).size()) __builtin_trap();
        if (link.Start < PrefixLength(line)) __builtin_trap();
        // Links may touch but not overlap: after one at 10 of length 5, the next on that line may
        // start at 15, not at 14.
        if (before && !(before->Line < link.Line ||
                        (before->Line == link.Line && before->Start + before->Length <= link.Start)))
            __builtin_trap();
        before = &link;
        // Code -1 means the document itself; a link carrying OwnCode would trap on the next line.
        const TPlik& target = link.Code == -1 ? plik : other;
        if (link.Code != -1 && link.Code != OtherCode) __builtin_trap();
        if (link.Target >= target.size() || !IsProvision(target[link.Target])) __builtin_trap();
    }

    // The index and go to agree, for the first few labels the document has.
    std::vector<std::string> labels, paragraphs{"1"};
    for (const TWiersz line : plik) {
        // The label is dereferenced unchecked, relying on an article line having one. Six labels
        // by six paragraphs bound the lookups below at 36.
        if (IsArticleLine(line) && labels.size() < 6) labels.push_back(*LineLabel(line));
        if (IsParagraphLine(line) && paragraphs.size() < 6) paragraphs.push_back(*LineLabel(line));
    }
    for (const std::string& label : labels) {
        // Finding nothing on both sides counts as agreement.
        if (own.Article(label) != GoTo(plik, label, {})) __builtin_trap();
        for (const std::string& n : paragraphs)
            if (own.Paragraph(label, n) != GoTo(plik, label, n)) __builtin_trap();
    }
    return 0;
}
