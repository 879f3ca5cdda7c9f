// A run set beside a baseline run: per kind (and all) each figure of the kinds' table with its
// change in per cent, and whether the change is a regression past the tolerance: a time that grew,
// a rate that fell, failures or lock conflicts that grew by more than the tolerance. Counts and the
// minimum are shown but never called a regression: they follow the load rather than judge it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "cli/loadreport/kind_figures.h"

namespace kivocli::loadreport {

struct FigureChange {
    std::optional<std::uint64_t> now;
    std::optional<std::uint64_t> before;
    // Thousandths of a per cent; empty when either figure is missing or the baseline's is 0.
    std::optional<std::int64_t> changeMilli;
    bool regression = false;
};

using KindChanges = std::array<FigureChange, kFigureColumnCount>;

// toleranceMilli: thousandths of a per cent (10% is 10000).
std::array<KindChanges, kKindSelectorCount> CompareWithBaseline(const RunFigures& run,
                                                                const RunFigures& baseline,
                                                                std::int64_t toleranceMilli);

// "+12.5%", "-3.0%", "0.0%", "new" (from 0 to something), "-" (nothing to compare); a regression
// ends in "!".
std::string ChangeText(const FigureChange& change);

// Whether any figure of any kind regressed.
bool AnyRegression(const std::array<KindChanges, kKindSelectorCount>& changes);

}  // namespace kivocli::loadreport
