// The figures of each kind of operation and of every kind together ("all"): how many were
// done, failed and met another user's lock, how many were done per second of the load clock,
// and their times. All of it comes from the run log's lines.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "cli/loadreport/latency_summary.h"
#include "cli/loadreport/operation_kinds.h"
#include "cli/loadreport/run_figures.h"

namespace kivocli::loadreport {

struct KindFigures {
    LatencySummary latency;  // of the operations done
    std::uint32_t failures = 0;
    std::uint32_t conflicts = 0;
    bool rateKnown = false;   // the run's load clock is known
    std::uint64_t rateMilli = 0;  // operations done per second, in thousandths
};

using RunKindFigures = std::array<KindFigures, kKindSelectorCount>;

RunKindFigures FigureKinds(const RunFigures& run);

// The times of the operations done of a kind (or of all), in ascending order.
std::vector<std::uint32_t> SortedTimes(const RunFigures& run, std::size_t selector);

}  // namespace kivocli::loadreport
