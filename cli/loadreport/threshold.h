// Pass/fail thresholds on a run, for CI jobs: "diagram-open.p95<1.5s", "all.rate>2/s",
// "failures==0", "Add-Definition.p95 < +10%" (against a baseline), "lock-utilization<20%".
//
//   THRESHOLD  := FIGURE OP LIMIT
//   FIGURE     := [KIND "."] STATISTIC | RESOURCE "-utilization"
//   KIND       := all | diagram-open | ... | fkprop, in any case; "all" when left out; a
//                 blank may stand for the dot ("diagram-open p95")
//   STATISTIC  := count | failures | conflicts | rate | min | mean | max | pN, N in (0, 100]
//   RESOURCE   := operation | io | lock | wait
//   OP         := < | <= | > | >= | ==
//   LIMIT      := a time (1.5 is 1.5s, 250ms), a rate (2 is 2/s, 120/min), a count (0), a
//                 percentage for a utilization (20%), or a signed change in per cent
//                 against the baseline (+10%, -5%)
#pragma once

#include <cstdint>
#include <string>

#include "cli/loadreport/latency_summary.h"
#include "cli/loadreport/operation_kinds.h"
#include "cli/loadreport/run_figures.h"

namespace kivocli::loadreport {

struct Threshold {
    enum class Statistic {
        kCount,
        kFailures,
        kConflicts,
        kRate,
        kMin,
        kMean,
        kMax,
        kPercentile,
        kUtilization
    };
    enum class Resource { kOperation, kIo, kLock, kWait };
    enum class Comparison { kBelow, kAtMost, kAbove, kAtLeast, kEqual };
    // The limit's unit, in which the measured figure is shown too.
    enum class Unit { kSeconds, kMilliseconds, kPerSecond, kPerMinute, kCount, kPercent };

    std::string text;                  // as given
    std::size_t selector = kAllKinds;  // the kind, or kAllKinds
    Statistic statistic = Statistic::kMax;
    PercentileMilli percentile = 0;
    Resource resource = Resource::kOperation;
    Comparison comparison = Comparison::kBelow;
    Unit unit = Unit::kSeconds;
    bool relative = false;  // the limit is a change in per cent against the baseline
    // Thousandths of the unit (of a per cent when relative); negative only when relative.
    std::int64_t limit = 0;
};

// False with *error, one short line naming what was expected, when the text is no threshold.
bool ParseThreshold(const std::string& text, Threshold* threshold, std::string* error);

// A per cent such as "10", "10%" or "2.5%" as thousandths (10000); false when it is none.
bool ParsePerCent(std::string text, std::int64_t* thousandths);

struct ThresholdOutcome {
    bool passed = false;
    // In the limit's unit: "0.009s", "12ms", "3", "2.500/s", "3.250%", "+12.000% (0.350s against
    // 0.311s)", or why nothing was measured.
    std::string measured;
};

struct CheckedThreshold {
    std::string text;
    ThresholdOutcome outcome;
};

// baseline: the run that relative limits compare with; null when there is none.
ThresholdOutcome EvaluateThreshold(const Threshold& threshold, const RunFigures& run,
                                   const RunFigures* baseline);

}  // namespace kivocli::loadreport
