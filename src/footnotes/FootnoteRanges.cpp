/*
 * Cuts a flat list of footnote lines into inclusive index ranges and looks up texts and labels
 * through them. BuildFootnoteRanges comes first: its record holds both lines and ranges, and the
 * other functions index one by the other, so neither may change alone. Footnote indexes count from
 * 0, markers from 1.
 */
#include "FootnoteRanges.h"

#include "LineDecoder.h"

namespace lexoria {

AZapisPrzypisu BuildFootnoteRanges(const TStringList& footnoteLines)
{
    AZapisPrzypisu record;
    record.Lines = footnoteLines;
    const auto& lines = record.Lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (!line.empty() && line[0] == '(') {
            record.Ranges.push_back({std::int32_t(i), 0});
        } else if (!record.Ranges.empty() && (line.empty() || line[0] == '\0')) {
            // Each blank line moves the end on, so the last one before the next "(" wins: "(1) a",
            // "", "b", "", "(2) c", "d" gives 0..3 and 4..5.
            record.Ranges.back().Last = std::int32_t(i);
        }
    }
    if (!record.Ranges.empty()) record.Ranges.back().Last = std::int32_t(lines.size()) - 1;
    return record;
}

void CopyFootnoteLines(const AZapisPrzypisu& record, std::int32_t index, TStringList& out)
{
    if (index < 0 || std::size_t(index) >= record.Ranges.size()) return;
    const TFootnoteRange& r = record.Ranges[std::size_t(index)];
    for (std::int32_t i = r.First; i <= r.Last; ++i)
        if (i >= 0 && std::size_t(i) < record.Lines.size()) out.push_back(record.Lines[std::size_t(i)]);
}

std::vector<TStringList> FootnoteTexts(const AZapisPrzypisu& record)
{
    std::vector<TStringList> texts(record.Ranges.size());
    for (std::size_t f = 0; f < texts.size(); ++f) CopyFootnoteLines(record, std::int32_t(f), texts[f]);
    return texts;
}

std::vector<TStringList> MarkerFootnotes(const AZapisPrzypisu& record, const std::vector<std::int32_t>& markers)
{
    std::vector<TStringList> notes(markers.size());
    // A marker of 0 or past the last footnote leaves its list empty but in place, so notes[k]
    // still belongs to markers[k].
    for (std::size_t k = 0; k < markers.size(); ++k) CopyFootnoteLines(record, markers[k] - 1, notes[k]);
    return notes;
}

std::string FootnoteLabel(const AZapisPrzypisu& record, std::int32_t index)
{
    if (index < 0 || std::size_t(index) >= record.Ranges.size()) return {};
    const std::int32_t first = record.Ranges[std::size_t(index)].First;
    if (first < 0 || std::size_t(first) >= record.Lines.size()) return {};
    const std::string& line = record.Lines[std::size_t(first)];
    const std::size_t close = line.find(')');
    // Leaves out the opening "(": in "(7) x" close is 2, so substr(1, 1) gives "7".
    return close == std::string::npos ? std::string() : line.substr(1, close - 1);
}

bool IsMarginNote(std::string_view label) { return label == MarginNoteText; }

} // namespace lexoria
