// Measuring a threshold's figure on a run (and on the baseline for a change) and comparing it with
// the limit, in the limit's own unit.
#include <optional>
#include <vector>

#include "cli/loadreport/figure_text.h"
#include "cli/loadreport/kind_figures.h"
#include "cli/loadreport/threshold.h"

namespace kivocli::loadreport {
namespace {

using Statistic = Threshold::Statistic;
using Unit = Threshold::Unit;

// A figure in thousandths of a unit, or why it was not measured.
struct Measure {
    // Thousandths of the unit that was asked for; empty means not measured, and zero is a real
    // figure.
    std::optional<std::int64_t> value;
    // Filled only when value is empty; the callers put "not measured" before it.
    std::string why;
};

Measure Unmeasured(std::string why) { return {std::nullopt, std::move(why)}; }

// The unit in which a change against the baseline shows the two figures.
Unit NaturalUnit(Statistic statistic) {
    // A change is written as a percentage, so the threshold's own unit cannot show the figures
    // behind it; the statistic decides instead. The times (min, mean, max and percentiles) fall to
    // the default.
    switch (statistic) {
        case Statistic::kCount:
        case Statistic::kFailures:
        case Statistic::kConflicts:
            return Unit::kCount;
        case Statistic::kRate:
            return Unit::kPerSecond;
        case Statistic::kUtilization:
            return Unit::kPercent;
        default:
            return Unit::kSeconds;
    }
}

// A millisecond is already a thousandth of a second, so 350 ms stays 350 for kSeconds (0.350s) and
// becomes 350000 for kMilliseconds.
std::int64_t InUnit(std::uint32_t ms, Unit unit) {
    return unit == Unit::kMilliseconds ? std::int64_t{ms} * 1000 : std::int64_t{ms};
}

// The selector plays no part here: a utilization belongs to the whole run. It comes from the
// totals or the statistics rows, so a run without a log can still have one.
Measure MeasureUtilization(const Threshold& threshold, const RunFigures& run) {
    using Resource = Threshold::Resource;
    const auto u = WholeRunUtilizations(run);
    if (!u) return Unmeasured("neither the run's totals nor statistics rows");
    switch (threshold.resource) {
        case Resource::kOperation:
            return {u->operation, ""};
        case Resource::kIo:
            return {u->io, ""};
        case Resource::kLock:
            return {u->lock, ""};
        case Resource::kWait:
            return {u->wait, ""};
    }
    // Reached only by a value outside the enumerators; each of the four resources returns above.
    return Unmeasured("no such resource");
}

// Without a run log only a kind's count and mean are known, from the statistics rows.
Measure MeasureFromStatistics(const Threshold& threshold, const RunFigures& run, Unit unit) {
    const char* kind = KindSelectorId(threshold.selector);
    if (threshold.statistic != Statistic::kCount && threshold.statistic != Statistic::kMean) {
        return Unmeasured("no run log: only a kind's count and mean come from the statistics file");
    }
    // kAllKinds is kept away from the OperationKinds() index, and no average is looked up for it.
    // Without a run log a figure over all kinds is therefore reported as not measured.
    const auto average =
        threshold.selector == kAllKinds
            ? std::nullopt
            : AverageFromStatistics(run, OperationKinds()[threshold.selector].kind);
    if (!run.hasStatistics || !average) {
        return Unmeasured(std::string("no run log, and the statistics file does not show ") + kind);
    }
    // The count is answered before the test for zero: a count of 0 is a figure that "count==0" can
    // pass on, while a mean over no operations is none.
    if (threshold.statistic == Statistic::kCount) return {std::int64_t{average->count} * 1000, ""};
    if (average->count == 0) return Unmeasured(std::string("no ") + kind + " operation in the run");
    return {InUnit(average->meanMs, unit), ""};
}

// The order of the first two tests matters: a utilization does not need the run log, while
// everything below them does. The result is in thousandths of the given unit, which must suit the
// statistic.
Measure MeasureFigure(const Threshold& threshold, const RunFigures& run, Unit unit) {
    if (threshold.statistic == Statistic::kUtilization) return MeasureUtilization(threshold, run);
    if (!run.hasLog) return MeasureFromStatistics(threshold, run, unit);
    const KindFigures figures = FigureKinds(run)[threshold.selector];
    const LatencySummary& latency = figures.latency;
    switch (threshold.statistic) {
        case Statistic::kCount:
            // Counts are scaled to thousandths like every other figure, so that they compare
            // directly with a parsed limit: 3 operations are 3000, and so is the limit in
            // "count==3".
            return {std::int64_t{latency.count} * 1000, ""};
        case Statistic::kFailures:
            return {std::int64_t{figures.failures} * 1000, ""};
        case Statistic::kConflicts:
            return {std::int64_t{figures.conflicts} * 1000, ""};
        case Statistic::kRate:
            if (!figures.rateKnown) return Unmeasured("the run's load clock is not known");
            // The rate is held in thousandths per second, so 2500 (2.500/s) becomes 150000
            // (150.000/min). The cast comes first, so the product is formed in 64 bits.
            return {
                static_cast<std::int64_t>(figures.rateMilli) * (unit == Unit::kPerMinute ? 60 : 1),
                ""};
        // The time figures leave this switch and go on below, where an empty run has to be ruled
        // out first.
        default:
            break;
    }
    // Minimum, mean, maximum and percentiles mean nothing without a single operation. Count,
    // failures, conflicts and rate have returned by now and may well be zero.
    if (latency.count == 0) {
        return Unmeasured(std::string("no ") + KindSelectorId(threshold.selector) +
                          " operation in the run");
    }
    switch (threshold.statistic) {
        case Statistic::kMin:
            return {InUnit(latency.minMs, unit), ""};
        case Statistic::kMean:
            return {InUnit(latency.meanMs, unit), ""};
        case Statistic::kMax:
            return {InUnit(latency.maxMs, unit), ""};
        default:
            // Only percentiles are left here, and only they need the sorted times of the selected
            // kind, so the other statistics are spared that work.
            return {InUnit(NearestRankPercentile(SortedTimes(run, threshold.selector),
                                                 threshold.percentile),
                           unit),
                    ""};
    }
}

// Thousandths as "1.500" ("-1.500" below zero).
std::string ThousandthsText(std::int64_t value) {
    const std::string sign = value < 0 ? "-" : "";
    // The negation is done on the unsigned value because negating the smallest 64-bit integer as a
    // signed one would overflow.
    const std::uint64_t magnitude = value < 0 ? -static_cast<std::uint64_t>(value) : value;
    return sign + RateText(magnitude);
}

std::string FigureText(std::int64_t value, Unit unit) {
    switch (unit) {
        case Unit::kSeconds:
            return ThousandthsText(value) + "s";
        case Unit::kMilliseconds:
            // No decimals are lost: InUnit makes milliseconds by multiplying whole ones by 1000.
            return std::to_string(value / 1000) + "ms";
        case Unit::kPerSecond:
            return ThousandthsText(value) + "/s";
        case Unit::kPerMinute:
            return ThousandthsText(value) + "/min";
        case Unit::kCount:
            return std::to_string(value / 1000);
        case Unit::kPercent:
            return ThousandthsText(value) + "%";
    }
    return ThousandthsText(value);
}

// Both sides are integers in thousandths of the same unit, so kEqual is exact and needs no
// tolerance. The caller has to make sure that the units agree.
bool Compare(std::int64_t measured, Threshold::Comparison comparison, std::int64_t limit) {
    using Comparison = Threshold::Comparison;
    switch (comparison) {
        case Comparison::kBelow:
            return measured < limit;
        case Comparison::kAtMost:
            return measured <= limit;
        case Comparison::kAbove:
            return measured > limit;
        case Comparison::kAtLeast:
            return measured >= limit;
        case Comparison::kEqual:
            return measured == limit;
    }
    return false;
}

ThresholdOutcome EvaluateChange(const Threshold& threshold, const RunFigures& run,
                                const RunFigures* baseline) {
    // A figure that cannot be measured fails the threshold whatever its comparison, here and in
    // EvaluateThreshold, so a CI job does not pass for want of data.
    if (baseline == nullptr) return {false, "not measured: a change needs --baseline"};
    // threshold.unit is the per cent of the change, so both runs are measured in the statistic's
    // natural unit. It must be the same for both, or their ratio would be meaningless.
    const Unit unit = NaturalUnit(threshold.statistic);
    const Measure now = MeasureFigure(threshold, run, unit);
    if (!now.value) return {false, "not measured: " + now.why};
    const Measure before = MeasureFigure(threshold, *baseline, unit);
    if (!before.value) return {false, "not measured in the baseline: " + before.why};
    const std::string figures =
        " (" + FigureText(*now.value, unit) + " against " + FigureText(*before.value, unit) + ")";
    if (*before.value == 0) {
        // From nothing to something is a growth beyond every limit.
        if (*now.value == 0) {
            // Zero in both runs is no change at all, so "<+10%" passes and ">+10%" fails.
            return {Compare(0, threshold.comparison, threshold.limit), "+0.000%" + figures};
        }
        // There is no ratio to a baseline of zero, and dividing by it must be avoided. The limit's
        // value is ignored: > and >= pass, while <, <= and == fail.
        const bool above = threshold.comparison == Threshold::Comparison::kAbove ||
                           threshold.comparison == Threshold::Comparison::kAtLeast;
        return {above, "from 0" + figures};
    }
    // Thousandths of a per cent.
    const std::int64_t change = (*now.value - *before.value) * 100000 / *before.value;
    return {Compare(change, threshold.comparison, threshold.limit),
            (change >= 0 ? "+" : "") + FigureText(change, Unit::kPercent) + figures};
}

}  // namespace

// An absolute limit is compared in the unit it was written in and never looks at the baseline,
// which may then be null.
ThresholdOutcome EvaluateThreshold(const Threshold& threshold, const RunFigures& run,
                                   const RunFigures* baseline) {
    if (threshold.relative) return EvaluateChange(threshold, run, baseline);
    const Measure measure = MeasureFigure(threshold, run, threshold.unit);
    if (!measure.value) return {false, "not measured: " + measure.why};
    return {Compare(*measure.value, threshold.comparison, threshold.limit),
            FigureText(*measure.value, threshold.unit)};
}

}  // namespace kivocli::loadreport
