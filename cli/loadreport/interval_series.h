// A run's operations interval by interval of its load clock: the reporting intervals that the run
// log's reporting lines mark, each with the times, failures and lock conflicts of every kind (and
// of all) that fell in it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "cli/loadreport/operation_kinds.h"
#include "cli/loadreport/run_figures.h"

namespace kivocli::loadreport {

struct KindInterval {
    std::vector<std::uint32_t> timesMs;
    std::uint32_t failures = 0;
    std::uint32_t conflicts = 0;
};

struct LoadInterval {
    std::uint32_t startSeconds = 0;  // load clock
    // The last interval ends where the run stopped; a stub of less than a tenth of an
    // interval is taken into the interval before it.
    std::uint32_t endSeconds = 0;
    std::array<KindInterval, kKindSelectorCount> kinds;
};

// Empty without a run log or a reporting interval.
std::vector<LoadInterval> SplitIntoIntervals(const RunFigures& run);

}  // namespace kivocli::loadreport
