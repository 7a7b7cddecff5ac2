#include "Snippets.h"

#include "BlockLines.h"
#include "DocumentBlocks.h"
#include "DocumentText.h"
#include "Folding.h"
#include "Narzedzia.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>

namespace lexoria {

TDziennikiUstaw ReferencesIn(std::string_view line)
{
    TDziennikiUstaw spaced, compact, cited;
    ScanJournalReferences(line, spaced);
    ScanCompactJournalReferences(line, compact);
    ScanCitedJournalReferences(line, cited);
    spaced.insert(spaced.end(), compact.begin(), compact.end());
    spaced.insert(spaced.end(), cited.begin(), cited.end());
    return spaced;
}

namespace {

// A run of digits as a number, as std::stoll reads it; nothing when it does not fit.
std::optional<long long> Number(std::string_view digits)
{
    unsigned long long value = 0;
    for (char c : digits) {
        const unsigned long long digit = unsigned(c - '0');
        if (value > (9'223'372'036'854'775'807ull - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return static_cast<long long>(value);
}

} // namespace

std::string CanonicalReference(const std::string& name)
{
    std::string out;
    std::size_t at = 0;
    for (int part = 0; part < 3; ++part) {
        const std::size_t start = at;
        while (at < name.size() && name[at] >= '0' && name[at] <= '9') ++at;
        if (at == start) return name;
        const std::optional<long long> n = Number(std::string_view(name).substr(start, at - start));
        if (!n) return name;
        if (part) out.push_back('.');
        out += std::to_string(*n);
        if (part < 2) {
            if (at >= name.size() || name[at] != '.') return name;
            ++at;
        }
    }
    return at == name.size() ? out : name;
}

namespace {

// The line of a provision to show, whole, with the matched tokens in [ and ].
std::string Snippet(const TProvision& p, const TQuery& query)
{
    if (p.Lines.empty()) return {};
    if (query.Reference) {
        // The first line that cites the entry, the reference as written there in brackets;
        // for the entry itself, its first line.
        const std::string name = query.Reference->Name();
        for (const std::string& line : p.Lines) {
            for (const TJournalReference& r : ReferencesIn(line)) {
                if (CanonicalReference(r.Name) != name) continue;
                const std::size_t from = std::size_t(std::max(1, r.From)) - 1;
                const std::size_t to = std::min(line.size(), std::size_t(std::max(r.To - 2, r.From)));
                return Cp1250ToUtf8(line.substr(0, from)) + "[" + Cp1250ToUtf8(line.substr(from, to - from)) + "]" +
                       Cp1250ToUtf8(line.substr(to));
            }
        }
        return Cp1250ToUtf8(p.Lines.front());
    }
    const std::vector<TWordSpan> spans = MatchedWords(query, p.Lines);
    if (spans.empty()) return Cp1250ToUtf8(p.Lines.front());
    // The first line that holds a matched word, each of its matched words in brackets.
    const std::string_view line = p.Lines[spans.front().Line];
    std::string out;
    std::size_t at = 0;
    for (const TWordSpan& s : spans) {
        if (s.Line != spans.front().Line) break;
        out += Cp1250ToUtf8(line.substr(at, s.Start - at)) + "[" + Cp1250ToUtf8(line.substr(s.Start, s.Length)) + "]";
        at = s.Start + s.Length;
    }
    return out + Cp1250ToUtf8(line.substr(at));
}

// The hit's provision among a whole document's: the one of its kind at its line (footnotes:
// its number); a journal reference's entry hit (line 0) takes the document's first.
const TProvision* ProvisionOf(const TSearchHit& h, const std::vector<TProvision>& provisions, const TQuery& query)
{
    for (const TProvision& p : provisions) {
        const bool same = p.Kind == h.Kind && (h.Kind == ProvisionKind::Footnote ? p.Footnote == h.Footnote : p.Line == h.Line);
        if (same || (query.Reference && h.Kind == ProvisionKind::Provision && h.Line == 0 && &p == &provisions.front()))
            return &p;
    }
    return nullptr;
}

void FromWholeDocument(const std::vector<TSearchHit*>& hits, const std::vector<TProvision>& provisions, const TQuery& query)
{
    for (TSearchHit* h : hits)
        if (const TProvision* p = ProvisionOf(*h, provisions, query)) h->Snippet = Snippet(*p, query);
}

// What counting finds of a hit's provision: its lines, no such provision, or "cannot".
enum class Found { Lines, None, Cannot };

// The main provision starting at line `first`: up to the next line that starts one, or the
// end of the main text. The lines are decoded together with that next line, and every
// line's start is checked on the decoded runs themselves, so nothing here guesses what a
// whole decoding would split.
Found MainProvision(TBlockLines& block, std::size_t first, TStringList& lines)
{
    const std::size_t tableLines = block.Tables().SlowaWWierszu.size();
    const auto startsOne = [&](std::size_t line) {
        const std::uint8_t kind = block.FirstRunKind(line);
        return kind == KindArt || kind == KindArtUpper || (kind >= KindFirstHeading && kind <= KindLastHeading);
    };
    std::size_t next = first + 1;
    while (next < tableLines && !startsOne(next)) ++next;
    TPlik plik;
    std::size_t end = next;
    bool withNext = next + 1 < tableLines && block.DecodeMainLines(first, next + 1, plik);
    if (!withNext) {
        // The provision may run to the end of the main text, or the line not be there.
        const std::optional<std::size_t> count = block.MainLineCount();
        if (!count) return Found::Cannot;
        if (first >= *count) return Found::None;
        if (next < *count) return Found::Cannot;
        end = *count;
        if (!block.DecodeMainLines(first, end, plik)) return Found::Cannot;
    }
    if (first != 0 && !StartsProvision(plik[0])) return Found::None;
    for (std::size_t i = 1; i < end - first; ++i)
        if (StartsProvision(plik[i])) return Found::Cannot;
    if (withNext && !StartsProvision(plik[end - first])) return Found::Cannot;
    lines.clear();
    for (std::size_t i = 0; i < end - first; ++i) lines.push_back(LineText(plik[i]));
    return Found::Lines;
}

Found FootnoteProvision(TBlockLines& block, std::int64_t k, TStringList& lines)
{
    const std::optional<std::size_t> count = block.FootnoteCount();
    if (!count) return Found::Cannot;
    if (k < 1 || std::uint64_t(k) > *count) return Found::None;
    return block.DecodeFootnote(std::size_t(k), lines) ? Found::Lines : Found::Cannot;
}

Found ProvisionOf(TBlockLines& block, const TSearchHit& h, const TQuery& query, TStringList& lines)
{
    if (h.Kind == ProvisionKind::Footnote) return FootnoteProvision(block, h.Footnote, lines);
    if (h.Kind != ProvisionKind::Provision) return Found::None;
    if (query.Reference && h.Line == 0) {
        // The document's first provision: its opening lines, or without main lines its
        // first footnote.
        const std::optional<std::size_t> count = block.MainLineCount();
        if (!count) return Found::Cannot;
        if (*count == 0) return FootnoteProvision(block, 1, lines);
    }
    if (h.Line < 0) return Found::None;
    return MainProvision(block, std::size_t(h.Line), lines);
}

// All the snippets of one document's hits by counting, or false (and none set) when any
// one of them cannot be found that way.
bool FromBlock(TBlockLines& block, std::vector<TSearchHit*>& hits, const TQuery& query)
{
    if (!block.Ok()) return false;
    // In the order of their lines, so that counting only ever goes on.
    std::vector<TSearchHit*> order = hits;
    std::stable_sort(order.begin(), order.end(), [](const TSearchHit* a, const TSearchHit* b) {
        const bool af = a->Kind == ProvisionKind::Footnote, bf = b->Kind == ProvisionKind::Footnote;
        if (af != bf) return bf;
        return af ? a->Footnote < b->Footnote : a->Line < b->Line;
    });
    std::vector<std::pair<TSearchHit*, std::string>> made;
    TProvision provision;
    for (TSearchHit* h : order) {
        const Found found = ProvisionOf(block, *h, query, provision.Lines);
        if (found == Found::Cannot) return false;
        if (found == Found::Lines) made.emplace_back(h, Snippet(provision, query));
    }
    for (auto& [h, snippet] : made) h->Snippet = std::move(snippet);
    return true;
}

} // namespace

void MakeSnippets(TSearchResults& results, const TQuery& query, const DocumentLoader& load)
{
    std::map<std::string, std::vector<TProvision>> documents;
    for (TSearchHit& h : results.Hits) {
        auto it = documents.find(h.DocumentName);
        if (it == documents.end()) {
            TPlik plik;
            TStringList footnotes;
            load(h.DocumentName, plik, footnotes);
            it = documents.emplace(h.DocumentName, SplitProvisions(plik, footnotes, h.DocumentTitle)).first;
        }
        FromWholeDocument({&h}, it->second, query);
    }
}

void MakeSnippets(TSearchResults& results, const TQuery& query, TPliki& pliki, const std::filesystem::path& dataFolder)
{
    if (results.Hits.empty()) return;
    // The hits of each document, in the order the documents first come.
    std::vector<std::pair<std::string, std::vector<TSearchHit*>>> documents;
    std::map<std::string, std::size_t> index;
    for (TSearchHit& h : results.Hits) {
        const auto [it, added] = index.emplace(h.DocumentName, documents.size());
        if (added) documents.emplace_back(h.DocumentName, std::vector<TSearchHit*>{});
        documents[it->second].second.push_back(&h);
    }
    TDocumentBlocks blocks(dataFolder);
    for (auto& [name, hits] : documents) {
        if (const std::optional<std::span<const std::byte>> block = blocks.Block(name)) {
            TBlockLines lines(*block, pliki.Dictionary());
            if (FromBlock(lines, hits, query)) continue;
        }
        // Decoded whole, as the loader does it.
        TStringList mainLines, footnotes, catalogue;
        TPlik plik;
        pliki.LoadDocument(dataFolder, name, mainLines, footnotes, plik, LineMode::Collect, BlockRead::Block, catalogue);
        FromWholeDocument(hits, SplitProvisions(plik, footnotes, hits.front()->DocumentTitle), query);
    }
}

} // namespace lexoria
