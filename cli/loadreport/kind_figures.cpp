/*
 * Turns the logged events of a run into one set of figures per selector, then into table rows.
 * FigureValues decides which figures exist, and FigureCells formats its result, so numbers and
 * text agree on what is absent. Columns are known by index throughout.
 */
#include "cli/loadreport/kind_figures.h"

#include <algorithm>

#include "cli/loadreport/figure_text.h"

namespace kivocli::loadreport {

std::vector<std::uint32_t> SortedTimes(const RunFigures& run, std::size_t selector) {
    std::vector<std::uint32_t> times;
    for (std::size_t k = 0; k < kOperationKindCount; ++k) {
        // A single kind takes its own list only; kAllKinds takes the lists of all kinds, which is
        // why the sort follows the merge.
        if (selector != kAllKinds && selector != k) continue;
        const std::vector<std::uint32_t>& kind = run.log.kinds[k].timesMs;
        times.insert(times.end(), kind.begin(), kind.end());
    }
    std::sort(times.begin(), times.end());
    return times;
}

RunKindFigures FigureKinds(const RunFigures& run) {
    RunKindFigures figures;
    const std::uint32_t seconds = LoadSeconds(run);
    for (std::size_t selector = 0; selector < kKindSelectorCount; ++selector) {
        KindFigures& kind = figures[selector];
        std::vector<std::uint32_t> times = SortedTimes(run, selector);
        kind.latency = SummarizeLatencies(&times);
        for (std::size_t k = 0; k < kOperationKindCount; ++k) {
            if (selector != kAllKinds && selector != k) continue;
            kind.failures += static_cast<std::uint32_t>(run.log.kinds[k].failureIntervals.size());
            kind.conflicts += static_cast<std::uint32_t>(run.log.kinds[k].conflictIntervals.size());
        }
        kind.rateKnown = seconds > 0;
        // Widened to 64 bits before multiplying, as 32 bits would overflow from 4294968 operations
        // on. 450 operations in 120 s give 3750, that is 3.75 per second; the rest of the division
        // is dropped.
        if (kind.rateKnown) kind.rateMilli = std::uint64_t{kind.latency.count} * 1000 / seconds;
    }
    return figures;
}

namespace {

std::string CellText(std::size_t column, std::optional<std::uint64_t> value) {
    if (!value) return std::string(1, '-');
    // Columns 0 to 2 are counts, 3 is the rate and 4 to 10 are times. A column added or moved must
    // change these tests, the names and FigureValues together.
    if (column < 3) return std::to_string(*value);
    if (column == 3) return RateText(*value);
    return SecondsText(static_cast<std::uint32_t>(*value));
}

}  // namespace

const FigureColumns& FigureColumnNames() {
    static const FigureColumns names = {"count", "failed", "locked", "ops/s", "min", "mean",
                                        "p50",   "p90",    "p95",    "p99",   "max"};
    return names;
}

std::array<std::optional<std::uint64_t>, kFigureColumnCount> FigureValues(
    const KindFigures& figures) {
    const LatencySummary& s = figures.latency;
    // The eight columns not listed start out absent, so the early return below leaves the times
    // absent rather than 0.
    std::array<std::optional<std::uint64_t>, kFigureColumnCount> values = {
        s.count, figures.failures, figures.conflicts};
    if (figures.rateKnown) values[3] = figures.rateMilli;
    if (s.count == 0) return values;
    const std::uint32_t times[] = {s.minMs, s.meanMs, s.p50Ms, s.p90Ms, s.p95Ms, s.p99Ms, s.maxMs};
    for (std::size_t i = 0; i < 7; ++i) values[4 + i] = times[i];
    return values;
}

std::array<std::string, kFigureColumnCount> FigureCells(const KindFigures& figures) {
    const auto values = FigureValues(figures);
    std::array<std::string, kFigureColumnCount> cells;
    for (std::size_t i = 0; i < kFigureColumnCount; ++i) cells[i] = CellText(i, values[i]);
    return cells;
}

}  // namespace kivocli::loadreport
