#include "cli/loadreport/kind_figures.h"

#include <algorithm>

namespace kivocli::loadreport {

std::vector<std::uint32_t> SortedTimes(const RunFigures& run, std::size_t selector) {
    std::vector<std::uint32_t> times;
    for (std::size_t k = 0; k < kOperationKindCount; ++k) {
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
        if (kind.rateKnown) kind.rateMilli = std::uint64_t{kind.latency.count} * 1000 / seconds;
    }
    return figures;
}

}  // namespace kivocli::loadreport
