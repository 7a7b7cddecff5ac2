/*
 * Pairs the units of two versions by label and turns the pairs into one ordered list of changes.
 * The public entries all lead to one routine, and a flag decides whether unchanged units are
 * listed too. That routine first finds each new unit's partner, then walks the newer list while a
 * cursor over the older one slips the removed units in at their old places.
 */
#include "VersionDiff.h"

#include <algorithm>
#include <unordered_map>

namespace lexoria {

std::string_view ChangeName(UnitChangeKind change)
{
    // There is no default label: Changed leaves the switch, and the return after it also names a
    // value outside the enum.
    switch (change) {
    case UnitChangeKind::Added: return "added";
    case UnitChangeKind::Removed: return "removed";
    case UnitChangeKind::Same: return "same";
    case UnitChangeKind::Changed: break;
    }
    return "changed";
}

namespace {

std::vector<TUnitChange> Compare(const std::vector<TUnit>& from, const std::vector<TUnit>& to, bool same)
{
    // The separator keeps label pairs apart that would otherwise run together: article "1" with
    // paragraph "12" and article "11" with paragraph "2" would both read "112".
    const auto key = [](const TUnit& u) {
        std::string k = u.Article;
        k.push_back('\x01');
        return k += u.Paragraph;
    };
    std::unordered_map<std::string, std::size_t> fromByLabel;
    fromByLabel.reserve(from.size());
    // emplace keeps the first index of a label given twice; a later one stays unmatched and counts
    // as removed.
    for (std::size_t i = 0; i < from.size(); ++i) fromByLabel.emplace(key(from[i]), i);

    std::vector<TUnitChange> changes;
    std::vector<bool> matched(from.size(), false);
    std::vector<std::size_t> partner(to.size(), SIZE_MAX);
    for (std::size_t j = 0; j < to.size(); ++j)
        if (const auto at = fromByLabel.find(key(to[j])); at != fromByLabel.end()) {
            partner[j] = at->second;
            matched[at->second] = true;
        }
    // A unit that says nothing in force is no loss when it goes, so it shows as Same, and only
    // where unchanged units are wanted.
    const auto removed = [&](const TUnit& u) {
        if (!u.Absent())
            changes.push_back({u.Label(), UnitChangeKind::Removed, {}, u.Line, -1, u.Text});
        else if (same)
            changes.push_back({u.Label(), UnitChangeKind::Same, {}, u.Line, -1, u.Text});
    };
    std::size_t nextFrom = 0; // the units of the first version before it are placed
    // A removed unit comes right after the unit before it in the first version, ahead of what
    // the second adds there, as removed words come before added ones.
    const auto removedAfter = [&] {
        for (; nextFrom < from.size() && !matched[nextFrom]; ++nextFrom) removed(from[nextFrom]);
    };
    // Units removed ahead of the first match have no unit before them, so they are placed before
    // the walk starts. From 1, 2, 3 to 1, 4, 3 this places nothing; after 1 is paired, 2 is
    // removed, and only then is 4 added.
    removedAfter();
    for (std::size_t j = 0; j < to.size(); ++j) {
        const TUnit& t = to[j];
        const std::size_t i = partner[j];
        if (i == SIZE_MAX) {
            if (!t.Absent())
                changes.push_back({t.Label(), UnitChangeKind::Added, {}, -1, t.Line, t.Text});
            else if (same)
                changes.push_back({t.Label(), UnitChangeKind::Same, {}, -1, t.Line, t.Text});
            continue;
        }
        for (; nextFrom < i; ++nextFrom)
            if (!matched[nextFrom]) removed(from[nextFrom]);
        // Where the newer version moved a unit up, i can lie behind the cursor. Stepping back
        // would report removed units a second time.
        nextFrom = std::max(nextFrom, i + 1);
        const TUnit& f = from[i];
        // Repeal decides before wording does: words on one side only make an addition or a
        // removal, though both versions hold the label. Two absent units pass all three tests even
        // if their texts differ, and count as Same.
        if (f.Absent() && !t.Absent())
            changes.push_back({t.Label(), UnitChangeKind::Added, {}, f.Line, t.Line, t.Text});
        else if (t.Absent() && !f.Absent())
            changes.push_back({t.Label(), UnitChangeKind::Removed, {}, f.Line, t.Line, f.Text});
        else if (f.Text != t.Text && !f.Absent())
            changes.push_back({t.Label(), UnitChangeKind::Changed, DiffWords(f.Text, t.Text), f.Line, t.Line, t.Text});
        else if (same)
            changes.push_back({t.Label(), UnitChangeKind::Same, {}, f.Line, t.Line, t.Text});
        removedAfter();
    }
    for (; nextFrom < from.size(); ++nextFrom)
        if (!matched[nextFrom]) removed(from[nextFrom]);
    return changes;
}

} // namespace

std::vector<TUnitChange> DiffUnits(const std::vector<TUnit>& from, const std::vector<TUnit>& to) { return Compare(from, to, false); }

std::vector<TUnitChange> CompareUnits(const std::vector<TUnit>& from, const std::vector<TUnit>& to) { return Compare(from, to, true); }

std::vector<TUnitChange> DiffVersions(const TPlik& from, const TPlik& to) { return DiffUnits(SplitUnits(from), SplitUnits(to)); }

std::vector<TUnit> UnitsOf(std::vector<TUnit> units, std::string_view article, std::string_view paragraph)
{
    // An empty paragraph keeps the article's own words and its paragraphs alike. The list came in
    // by value, so the caller's copy keeps its units.
    std::erase_if(units, [&](const TUnit& u) { return u.Article != article || (!paragraph.empty() && u.Paragraph != paragraph); });
    return units;
}

} // namespace lexoria
