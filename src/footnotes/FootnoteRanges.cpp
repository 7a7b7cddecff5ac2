/*
 * Splits footnote lines into index ranges in one forward pass, and copies a chosen range back out.
 * The ranges index the record's own copy of the lines, so the two must stay together.
 */
#include "FootnoteRanges.h"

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
            // Each further empty line overwrites the end, so the last one wins: "(a", "b", "",
            // "(c", "d" gives 0..2 here.
            record.Ranges.back().Last = std::int32_t(i);
        }
    }
    // No later start closes the final footnote, so it takes all remaining lines: 3..4 in that
    // example.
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

} // namespace lexoria
