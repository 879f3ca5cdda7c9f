// Pass/fail thresholds on a run, for CI jobs: "diagram-open p95 < 1.5s", "fkprop max < 30s",
// "definition-close count >= 10", "lock-utilization < 20%".
#pragma once

#include <cstdint>
#include <string>

#include "cli/loadreport/latency_summary.h"
#include "cli/loadreport/operation_kinds.h"
#include "cli/loadreport/run_figures.h"

namespace kivocli::loadreport {

struct Threshold {
    enum class Subject { kKindStatistic, kUtilization };
    enum class Statistic { kCount, kMean, kMax, kPercentile };
    enum class Resource { kOperation, kIo, kLock, kWait };
    enum class Comparison { kBelow, kAtMost, kAbove, kAtLeast };

    std::string text;  // as given
    Subject subject = Subject::kKindStatistic;
    OperationKind kind = OperationKind::kDiagramOpen;
    Statistic statistic = Statistic::kMax;
    PercentileMilli percentile = 0;
    Resource resource = Resource::kOperation;
    Comparison comparison = Comparison::kBelow;
    // In thousandths of the measured unit: microseconds for times, thousandths of a count,
    // thousandths of a percent for utilizations.
    std::uint64_t limit = 0;
};

// False when the text is none of the accepted forms (ThresholdForms()).
bool ParseThreshold(const std::string& text, Threshold* threshold);

// The accepted forms, for the usage error of a malformed threshold.
const char* ThresholdForms();

struct ThresholdOutcome {
    bool passed = false;
    std::string measured;  // "0.009s", "12", "3.250%", or why nothing was measured
};

ThresholdOutcome EvaluateThreshold(const Threshold& threshold, const RunFigures& run);

}  // namespace kivocli::loadreport
