/*
 * Parses a threshold from its text and checks it against the figures of a run. Limits are kept as
 * integers, microseconds for times and thousandths for counts and percentages, so comparisons need
 * no floating point and "<" and "<=" differ exactly at the limit. ParseThreshold sets the subject,
 * and EvaluateThreshold uses it to choose between a kind's statistic and a resource's utilization.
 * A failed parse can leave the threshold partly filled, so only one that parsed may be evaluated.
 * A figure that cannot be measured yields false with the reason, never a pass.
 */
#include "cli/loadreport/threshold.h"

#include <limits>
#include <sstream>
#include <string_view>
#include <vector>

#include "cli/loadreport/figure_text.h"
#include "cli/loadreport/kind_figures.h"

namespace kivocli::loadreport {
namespace {

constexpr std::string_view kUtilizationSuffix = "-utilization";

// A decimal number with at most three decimals, as thousandths; false when it is not one or
// is unreasonably large.
bool ParseThousandths(std::string_view text, std::uint64_t* thousandths) {
    const std::size_t dot = text.find('.');
    // Without a dot, find returns npos, so the whole text is the integer part and the decimals are
    // empty.
    const std::string_view whole = text.substr(0, dot);
    const std::string_view part = dot == std::string_view::npos ? "" : text.substr(dot + 1);
    // Nine digits at most keep the result below 10^12, far inside 64 bits. Digits are required on
    // both sides of a dot, so "1." and ".5" are refused.
    if (whole.empty() || whole.size() > 9 || part.size() > 3 ||
        (dot != std::string_view::npos && part.empty())) {
        return false;
    }
    std::uint64_t value = 0;
    for (const char c : whole) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    std::uint64_t fraction = 0;
    // Missing decimals are read as zeros: "1.5" gives value 1 and fraction 500, so 1500. A sign
    // fails the digit tests, so limits are never negative.
    for (std::size_t i = 0; i < 3; ++i) {
        const char c = i < part.size() ? part[i] : '0';
        if (c < '0' || c > '9') return false;
        fraction = fraction * 10 + static_cast<unsigned>(c - '0');
    }
    *thousandths = value * 1000 + fraction;
    return true;
}

bool ParseComparison(std::string_view text, Threshold::Comparison* comparison) {
    if (text == "<")
        *comparison = Threshold::Comparison::kBelow;
    else if (text == "<=")
        *comparison = Threshold::Comparison::kAtMost;
    else if (text == ">")
        *comparison = Threshold::Comparison::kAbove;
    else if (text == ">=")
        *comparison = Threshold::Comparison::kAtLeast;
    else
        return false;
    return true;
}

bool ParseStatistic(std::string_view text, Threshold* threshold) {
    using Statistic = Threshold::Statistic;
    if (text == "count")
        threshold->statistic = Statistic::kCount;
    else if (text == "mean")
        threshold->statistic = Statistic::kMean;
    else if (text == "max")
        threshold->statistic = Statistic::kMax;
    else {
        std::uint64_t percentile = 0;
        // Percentiles are thousandths too: p95 becomes 95000 and p99.9 becomes 99900. The range
        // leaves out p0 and ends at 100000, which is p100.
        if (text.size() < 2 || text[0] != 'p' || !ParseThousandths(text.substr(1), &percentile) ||
            percentile == 0 || percentile > 100000) {
            return false;
        }
        threshold->statistic = Statistic::kPercentile;
        threshold->percentile = static_cast<PercentileMilli>(percentile);
    }
    return true;
}

bool ParseResource(std::string_view text, Threshold::Resource* resource) {
    using Resource = Threshold::Resource;
    if (text == "operation")
        *resource = Resource::kOperation;
    else if (text == "io")
        *resource = Resource::kIo;
    else if (text == "lock")
        *resource = Resource::kLock;
    else if (text == "wait")
        *resource = Resource::kWait;
    else
        return false;
    return true;
}

// A time limit "1.5s" or "250ms" in microseconds.
bool ParseTimeLimit(std::string_view text, std::uint64_t* microseconds) {
    std::uint64_t thousandths = 0;
    // "ms" has to be tried before "s": "250ms" ends in both, and the second branch would try to
    // read "250m" as a number.
    if (text.size() > 2 && text.substr(text.size() - 2) == "ms") {
        // A thousandth of a millisecond is a microsecond, so "250ms" gives 250000 without further
        // scaling.
        if (!ParseThousandths(text.substr(0, text.size() - 2), &thousandths)) return false;
        *microseconds = thousandths;
        return true;
    }
    if (text.size() > 1 && text.back() == 's') {
        // Thousandths of a second are milliseconds and need another factor of 1000: "1.5s" gives
        // 1500, then 1500000.
        if (!ParseThousandths(text.substr(0, text.size() - 1), &thousandths)) return false;
        *microseconds = thousandths * 1000;
        return true;
    }
    return false;
}

// Any run of whitespace separates words, and blanks at either end add none; a blank text gives an
// empty list.
std::vector<std::string> SplitWords(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Both numbers must already be in the same unit; the callers scale the measured one to that of the
// limit.
bool Compare(std::uint64_t measured, Threshold::Comparison comparison, std::uint64_t limit) {
    switch (comparison) {
        case Threshold::Comparison::kBelow:
            return measured < limit;
        case Threshold::Comparison::kAtMost:
            return measured <= limit;
        case Threshold::Comparison::kAbove:
            return measured > limit;
        case Threshold::Comparison::kAtLeast:
            return measured >= limit;
    }
    return false;
}

// The false makes a threshold without a measurement count as not met, and the text tells why.
ThresholdOutcome Unmeasured(const std::string& why) { return {false, "not measured: " + why}; }

ThresholdOutcome EvaluateKindStatistic(const Threshold& threshold, const RunFigures& run) {
    using Statistic = Threshold::Statistic;
    const char* kindId = OperationKinds()[KindIndex(threshold.kind)].id;
    std::uint32_t count = 0;
    std::uint32_t valueMs = 0;
    if (run.hasLog) {
        // The times are kept beside the summary because the percentile below is picked from them
        // by rank, which needs them in ascending order.
        std::vector<std::uint32_t> times = SortedTimes(run, KindIndex(threshold.kind));
        const LatencySummary summary = SummarizeLatencies(&times);
        count = summary.count;
        // Without a timed operation valueMs stays 0, but that 0 is not compared: a count does not
        // use it, and the other statistics end as unmeasured further down.
        if (count != 0) {
            switch (threshold.statistic) {
                case Statistic::kCount:
                    break;
                case Statistic::kMean:
                    valueMs = summary.meanMs;
                    break;
                case Statistic::kMax:
                    valueMs = summary.maxMs;
                    break;
                case Statistic::kPercentile:
                    valueMs = NearestRankPercentile(times, threshold.percentile);
                    break;
            }
        }
    } else {
        const auto average = AverageFromStatistics(run, threshold.kind);
        if (!average || !run.hasStatistics) {
            return Unmeasured(std::string("no run log, and the statistics file does not show ") +
                              kindId);
        }
        // For a kind the file has a count and a time per interval, from which neither the longest
        // single operation nor a percentile can be drawn.
        if (threshold.statistic != Statistic::kCount && threshold.statistic != Statistic::kMean) {
            return Unmeasured("no run log: only count and mean come from the statistics file");
        }
        count = average->count;
        valueMs = average->meanMs;
    }
    // Decided before the test for an empty run, because 0 is a valid count: with a run log that
    // has no such operation, "add-definition count < 1" compares 0 with 1000 and holds.
    if (threshold.statistic == Statistic::kCount) {
        return {Compare(std::uint64_t{count} * 1000, threshold.comparison, threshold.limit),
                std::to_string(count)};
    }
    if (count == 0) return Unmeasured(std::string("no ") + kindId + " operation in the run");
    // Milliseconds are raised to the limit's microseconds: a mean of 1500 ms becomes 1500000,
    // which fails "< 1.5s" but meets "<= 1.5s".
    return {Compare(std::uint64_t{valueMs} * 1000, threshold.comparison, threshold.limit),
            SecondsText(valueMs) + "s"};
}

ThresholdOutcome EvaluateUtilization(const Threshold& threshold, const RunFigures& run) {
    const auto utilizations = WholeRunUtilizations(run);
    if (!utilizations) return Unmeasured("neither the run's totals nor statistics rows");
    std::uint32_t value = 0;
    switch (threshold.resource) {
        case Threshold::Resource::kOperation:
            value = utilizations->operation;
            break;
        case Threshold::Resource::kIo:
            value = utilizations->io;
            break;
        case Threshold::Resource::kLock:
            value = utilizations->lock;
            break;
        case Threshold::Resource::kWait:
            value = utilizations->wait;
            break;
    }
    // No scaling here, as both sides are thousandths of a percent: a limit of 20% is 20000.
    return {Compare(value, threshold.comparison, threshold.limit), PercentText(value)};
}

}  // namespace

const char* ThresholdForms() {
    return "accepted forms: \"KIND STATISTIC OP LIMIT\" such as \"diagram-open p95 < 1.5s\" or "
           "\"fkprop max < 30s\" (KIND diagram-open, diagram-close, definition-open, "
           "definition-close, browser-open, browser-refresh, add-definition, delete-definition "
           "or fkprop; STATISTIC count, mean, max or pN with N above 0 up to 100, e.g. p99.9; "
           "LIMIT in s or ms, none for a count), or \"RESOURCE-utilization OP LIMIT%\" such as "
           "\"lock-utilization < 20%\" (RESOURCE operation, io, lock or wait); OP < <= > or >=";
}

bool ParseThreshold(const std::string& text, Threshold* threshold) {
    std::vector<std::string> words = SplitWords(text);
    // "1.5 s" and "20 %" are taken as "1.5s" and "20%".
    if (words.size() >= 2 && (words.back() == "s" || words.back() == "ms" || words.back() == "%")) {
        // This has to happen before the words are counted, since their number selects the form:
        // "lock-utilization < 20 %" goes from four words to three.
        words[words.size() - 2] += words.back();
        words.pop_back();
    }
    threshold->text = text;
    // Three words can only be the utilization form, so a mistake in them ends the parse without a
    // try at the other form.
    if (words.size() == 3) {
        const std::string& subject = words[0];
        // The length test refuses a bare "-utilization" and keeps the subtractions after it from
        // wrapping below zero. The limit must have at least one character before its %.
        if (subject.size() <= kUtilizationSuffix.size() ||
            subject.compare(subject.size() - kUtilizationSuffix.size(), std::string::npos,
                            kUtilizationSuffix) != 0 ||
            !ParseResource(
                std::string_view(subject).substr(0, subject.size() - kUtilizationSuffix.size()),
                &threshold->resource) ||
            !ParseComparison(words[1], &threshold->comparison) || words[2].size() < 2 ||
            words[2].back() != '%') {
            return false;
        }
        threshold->subject = Threshold::Subject::kUtilization;
        return ParseThousandths(std::string_view(words[2]).substr(0, words[2].size() - 1),
                                &threshold->limit);
    }
    if (words.size() != 4 || !FindOperationKind(words[0], &threshold->kind) ||
        !ParseStatistic(words[1], threshold) ||
        !ParseComparison(words[2], &threshold->comparison)) {
        return false;
    }
    threshold->subject = Threshold::Subject::kKindStatistic;
    if (threshold->statistic == Threshold::Statistic::kCount) {
        // A count takes no unit and no dot, so even "10.0" is refused. "10" is stored as 10000,
        // which is why the evaluation multiplies the measured count by 1000.
        return words[3].find('.') == std::string::npos &&
               ParseThousandths(words[3], &threshold->limit);
    }
    // The unit is required for a time: a plain "30" is refused, not taken as seconds.
    return ParseTimeLimit(words[3], &threshold->limit);
}

ThresholdOutcome EvaluateThreshold(const Threshold& threshold, const RunFigures& run) {
    return threshold.subject == Threshold::Subject::kUtilization
               ? EvaluateUtilization(threshold, run)
               : EvaluateKindStatistic(threshold, run);
}

}  // namespace kivocli::loadreport
