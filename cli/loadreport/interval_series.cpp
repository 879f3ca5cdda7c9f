#include "cli/loadreport/interval_series.h"

#include <algorithm>

namespace kivocli::loadreport {

std::vector<LoadInterval> SplitIntoIntervals(const RunFigures& run) {
    const std::uint32_t count = IntervalCount(run);
    const std::uint32_t reporting = run.log.reportingSeconds;
    std::vector<LoadInterval> intervals(count);
    if (count == 0) return intervals;
    const std::uint32_t loadSeconds = LoadSeconds(run);
    for (std::uint32_t i = 0; i < count; ++i) {
        intervals[i].startSeconds = i * reporting;
        intervals[i].endSeconds = (i + 1) * reporting;
    }
    // The interval the run stopped in ends at its last second.
    if (count > 0 && loadSeconds > intervals.back().startSeconds) {
        intervals.back().endSeconds = std::min(intervals.back().endSeconds, loadSeconds);
    }
    for (std::size_t k = 0; k < kOperationKindCount; ++k) {
        const KindEvents& events = run.log.kinds[k];
        for (std::size_t i = 0; i < events.timesMs.size(); ++i) {
            auto& kinds = intervals[events.timeIntervals[i]].kinds;
            kinds[k].timesMs.push_back(events.timesMs[i]);
            kinds[kAllKinds].timesMs.push_back(events.timesMs[i]);
        }
        for (const std::uint32_t interval : events.failureIntervals) {
            ++intervals[interval].kinds[k].failures;
            ++intervals[interval].kinds[kAllKinds].failures;
        }
        for (const std::uint32_t interval : events.conflictIntervals) {
            ++intervals[interval].kinds[k].conflicts;
            ++intervals[interval].kinds[kAllKinds].conflicts;
        }
    }
    // The stop closes what the sessions hold a second after the last full interval: a stub
    // of an interval would show those closes as a burst, so it joins the interval before it.
    if (count >= 2 &&
        (intervals.back().endSeconds - intervals.back().startSeconds) * 10 < reporting) {
        LoadInterval& previous = intervals[count - 2];
        const LoadInterval& stub = intervals.back();
        previous.endSeconds = stub.endSeconds;
        for (std::size_t k = 0; k < kKindSelectorCount; ++k) {
            previous.kinds[k].timesMs.insert(previous.kinds[k].timesMs.end(),
                                             stub.kinds[k].timesMs.begin(),
                                             stub.kinds[k].timesMs.end());
            previous.kinds[k].failures += stub.kinds[k].failures;
            previous.kinds[k].conflicts += stub.kinds[k].conflicts;
        }
        intervals.pop_back();
    }
    return intervals;
}

}  // namespace kivocli::loadreport
