#pragma once
// What changed between two versions of an act: every unit that differs, in document order,
// units matched by their labels. A unit only one version holds, or one that one version gives
// as "(uchylony)" and the other with words, is added or removed; one with other words in each
// is changed, and carries the word ops that lead from the one wording to the other.

#include "Units.h"
#include "WordDiff.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexoria {

// Same only where every unit is asked for (CompareUnits).
enum class UnitChangeKind : std::uint8_t { Added, Removed, Changed, Same };

struct TUnitChange {
    std::string Label; // UTF-8: "art. 647^1 § 1"
    UnitChangeKind Change = UnitChangeKind::Changed;
    std::vector<TWordOp> Ops; // Windows-1250; only for a changed unit
    std::int32_t FromLine = -1, ToLine = -1; // where the unit starts in each version, -1 where it has none
    std::string Text; // Windows-1250: the unit's words in the version that has them, the newer where both do
};

// "added", "removed", "changed", "same".
std::string_view ChangeName(UnitChangeKind change);

// The units of both versions compared; each list in its document's order. A unit one version
// lacks stands where it stood in the version that has it: a removed unit right after what came
// before it there, ahead of the units the other version adds in that place.
std::vector<TUnitChange> DiffUnits(const std::vector<TUnit>& from, const std::vector<TUnit>& to);

std::vector<TUnitChange> DiffVersions(const TPlik& from, const TPlik& to);

// Every unit of either version in the same order, those that did not change too (Same): what
// a comparison shows whole.
std::vector<TUnitChange> CompareUnits(const std::vector<TUnit>& from, const std::vector<TUnit>& to);

// The units of one article (folded label, Windows-1250), or of one of its paragraphs when
// paragraph is not empty.
std::vector<TUnit> UnitsOf(std::vector<TUnit> units, std::string_view article, std::string_view paragraph);

} // namespace lexoria
