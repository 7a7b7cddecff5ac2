/*
 * Cuts a decoded document into the pieces a search hit points at. One pass over the lines opens a
 * new provision at an article or heading line and adds the lines that follow to the latest one.
 * The same pass notes the line of each marker run, which the second loop needs to place the
 * footnotes; these come after all the provisions in the result. ProvisionText then flattens one
 * piece into a single string.
 */
#include "Provisions.h"

#include "Address.h"
#include "DocumentText.h"
#include "Folding.h"
#include "FootnoteRanges.h"

namespace lexoria {

namespace {

bool StartsHeading(const TWiersz& line)
{
    return !line.empty() && line[0].Kind >= KindFirstHeading && line[0].Kind <= KindLastHeading;
}

} // namespace

bool StartsProvision(const TWiersz& line) { return IsArticleLine(line) || StartsHeading(line); }

std::vector<TProvision> SplitProvisions(const TPlik& plik, const TStringList& footnoteLines, std::string_view title)
{
    std::vector<TProvision> out;
    std::vector<std::int32_t> markerLines; // the line of each marker, in order
    for (std::size_t i = 0; i < plik.size(); ++i) {
        const TWiersz line = plik[i];
        for (const TTekst run : line)
            if (run.Kind == KindMarker) markerLines.push_back(std::int32_t(i));
        const bool article = IsArticleLine(line);
        // The first line opens a provision whatever its kind, so out.back() below always has an
        // element to add to.
        if (StartsProvision(line) || out.empty()) {
            TProvision p;
            p.Line = std::int32_t(i);
            if (article)
                p.Label = "art. " + Cp1250ToUtf8(LineLabel(line).value_or(""));
            else if (StartsHeading(line))
                p.Label = Cp1250ToUtf8(LineText(line));
            else
                p.Label = std::string(title);
            out.push_back(std::move(p));
        }
        out.back().Lines.push_back(LineText(line));
    }
    const AZapisPrzypisu footnotes = BuildFootnoteRanges(footnoteLines);
    for (std::size_t k = 0; k < footnotes.Ranges.size(); ++k) {
        TProvision p;
        p.Kind = ProvisionKind::Footnote;
        p.Footnote = std::int32_t(k + 1);
        // Footnotes and markers are paired by order alone: the third footnote gets the line of the
        // third marker run, or -1 when the text holds only two.
        p.Line = k < markerLines.size() ? markerLines[k] : -1;
        // Named as its window names it: by the act's own number where the text kept it.
        const std::string label = FootnoteLabel(footnotes, std::int32_t(k));
        p.Label = IsMarginNote(label) ? "uwaga na marginesie" : "przypis " + (label.empty() ? std::to_string(k + 1) : label);
        CopyFootnoteLines(footnotes, std::int32_t(k), p.Lines);
        out.push_back(std::move(p));
    }
    return out;
}

std::string ProvisionText(const TProvision& provision)
{
    std::string text;
    for (std::size_t i = 0; i < provision.Lines.size(); ++i) {
        if (i) text.push_back(' ');
        text += provision.Lines[i];
    }
    return text;
}

} // namespace lexoria
