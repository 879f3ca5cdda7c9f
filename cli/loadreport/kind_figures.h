// The figures of each kind of operation and of every kind together ("all"): how many were done,
// failed and met another user's lock, how many were done per second of the load clock, and their
// times. All of it comes from the run log's lines.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/loadreport/latency_summary.h"
#include "cli/loadreport/operation_kinds.h"
#include "cli/loadreport/run_figures.h"

namespace kivocli::loadreport {

struct KindFigures {
    LatencySummary latency;  // of the operations done
    std::uint32_t failures = 0;
    std::uint32_t conflicts = 0;
    bool rateKnown = false;       // the run's load clock is known
    std::uint64_t rateMilli = 0;  // operations done per second, in thousandths
};

using RunKindFigures = std::array<KindFigures, kKindSelectorCount>;

RunKindFigures FigureKinds(const RunFigures& run);

// The columns of a kind's row, as the terminal and the page show them.
constexpr std::size_t kFigureColumnCount = 11;
using FigureColumns = std::array<const char*, kFigureColumnCount>;
// count, failed, locked, ops/s, min, mean, p50, p90, p95, p99, max
const FigureColumns& FigureColumnNames();
// The row's figures as text: counts, the rate ("-" without a load clock), times in seconds ("-"
// without operations).
std::array<std::string, kFigureColumnCount> FigureCells(const KindFigures& figures);
// The same figures as numbers (rate in thousandths, times in ms); absent where a cell is "-".
std::array<std::optional<std::uint64_t>, kFigureColumnCount> FigureValues(
    const KindFigures& figures);

// The times of the operations done of a kind (or of all), in ascending order.
std::vector<std::uint32_t> SortedTimes(const RunFigures& run, std::size_t selector);

}  // namespace kivocli::loadreport
