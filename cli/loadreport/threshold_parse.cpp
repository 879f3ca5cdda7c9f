// Reading a threshold's text. Every refusal is one short line that names what was expected where
// the text went wrong.
#include <cctype>
#include <string_view>

#include "cli/loadreport/operation_kinds.h"
#include "cli/loadreport/skipped_input.h"
#include "cli/loadreport/threshold.h"

namespace kivocli::loadreport {
namespace {

using Statistic = Threshold::Statistic;
using Unit = Threshold::Unit;

// Matched against lower-cased text, so it must itself stay in lower case.
constexpr std::string_view kUtilizationSuffix = "-utilization";
// The longest piece of the text that a refusal quotes.
constexpr std::size_t kQuoted = 24;

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char may hold for bytes above 127.
std::string Lower(std::string_view text) {
    std::string lower;
    for (const char c : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The result is a view into the caller's characters and must not outlive them.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

bool EndsWith(std::string_view text, std::string_view end) {
    // The size is tested first, since the subtraction would wrap around for a text shorter than
    // the ending.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A decimal number with at most three decimals, as thousandths; false when it is not one or is
// unreasonably large.
bool ParseThousandths(std::string_view text, std::int64_t* thousandths) {
    const std::size_t dot = text.find('.');
    // Without a dot, find gives npos and substr(0, npos) is the whole text.
    const std::string_view whole = text.substr(0, dot);
    const std::string_view part = dot == std::string_view::npos ? "" : text.substr(dot + 1);
    // Digits are wanted on both sides of a dot, so ".5" and "5." are refused. Nine whole digits
    // keep the result below 10^12, far inside 64 bits, so the loops below need no overflow test.
    if (whole.empty() || whole.size() > 9 || part.size() > 3 ||
        (dot != std::string_view::npos && part.empty())) {
        return false;
    }
    std::int64_t value = 0;
    for (const char c : whole) {
        // Signs, blanks and exponents are refused here too; a caller that allows a sign must take
        // it off first.
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    std::int64_t fraction = 0;
    // Missing decimals are filled with zeros, so "1.5" gives 1 and 500, together 1500, and "1.05"
    // gives 1050. A second dot lands in part and is refused as no digit.
    for (std::size_t i = 0; i < 3; ++i) {
        const char c = i < part.size() ? part[i] : '0';
        if (c < '0' || c > '9') return false;
        fraction = fraction * 10 + (c - '0');
    }
    *thousandths = value * 1000 + fraction;
    return true;
}

// Where the comparison stands and which it is; npos when there is none.
std::size_t FindComparison(std::string_view text, Threshold::Comparison* comparison,
                           std::size_t* length) {
    using Comparison = Threshold::Comparison;
    // "!" is searched for only so that "!=" is found and refused; no comparison stands for it.
    const std::size_t at = text.find_first_of("<>=!");
    if (at == std::string_view::npos) return at;
    // substr stops at the end of the text, so op may be a single character but is never empty, and
    // op[0] can be read.
    const std::string_view op = text.substr(at, 2);
    *length = 2;
    if (op == "<=") {
        *comparison = Comparison::kAtMost;
    } else if (op == ">=") {
        *comparison = Comparison::kAtLeast;
    } else if (op == "==") {
        *comparison = Comparison::kEqual;
    } else if (op[0] == '<' || op[0] == '>') {
        *comparison = op[0] == '<' ? Comparison::kBelow : Comparison::kAbove;
        *length = 1;
    } else {
        return std::string_view::npos;  // "=" or "!" alone
    }
    return at;
}

// The word must already be in lower case, as ParseFigure passes it. Fixed names are tried before
// the percentile form, and *threshold is changed only on success.
bool ParseStatistic(const std::string& word, Threshold* threshold, std::string* error) {
    struct Name {
        const char* name;
        Statistic statistic;
    };
    static constexpr Name kNames[] = {
        {"count", Statistic::kCount},
        {"failures", Statistic::kFailures},
        {"conflicts", Statistic::kConflicts},
        {"rate", Statistic::kRate},
        {"min", Statistic::kMin},
        {"mean", Statistic::kMean},
        {"max", Statistic::kMax},
    };
    for (const Name& name : kNames) {
        if (word == name.name) {
            threshold->statistic = name.statistic;
            return true;
        }
    }
    // The number after "p" is read as thousandths of a per cent: "p95" is 95000 and "p99.9" is
    // 99900. "p0" is refused, while "p100" (100000) is the highest one accepted.
    std::int64_t percentile = 0;
    if (word.size() >= 2 && word[0] == 'p' &&
        ParseThousandths(std::string_view(word).substr(1), &percentile) && percentile > 0 &&
        percentile <= 100000) {
        threshold->statistic = Statistic::kPercentile;
        threshold->percentile = static_cast<PercentileMilli>(percentile);
        return true;
    }
    *error = "\"" + ExcerptOf(word, kQuoted) +
             "\" is no figure; expected count, failures, conflicts, rate, min, mean, max or pN "
             "(p50, p90, p95, p99, p99.9)";
    return false;
}

// The subject must end in kUtilizationSuffix, which ParseFigure has checked; otherwise the length
// below would wrap around. A kind in front is not split off: "all.lock-utilization" leaves
// "all.lock", which is no resource.
bool ParseResource(const std::string& subject, Threshold* threshold, std::string* error) {
    using Resource = Threshold::Resource;
    const std::string resource = subject.substr(0, subject.size() - kUtilizationSuffix.size());
    if (resource == "operation") {
        threshold->resource = Resource::kOperation;
    } else if (resource == "io") {
        threshold->resource = Resource::kIo;
    } else if (resource == "lock") {
        threshold->resource = Resource::kLock;
    } else if (resource == "wait") {
        threshold->resource = Resource::kWait;
    } else {
        *error = "\"" + ExcerptOf(resource, kQuoted) +
                 "\" is no resource; expected operation, io, lock or wait before -utilization";
        return false;
    }
    threshold->statistic = Statistic::kUtilization;
    return true;
}

// FIGURE: "kind.statistic", "kind statistic", "statistic" or "resource-utilization".
bool ParseFigure(std::string_view text, Threshold* threshold, std::string* error) {
    const std::string subject = Lower(Trim(text));
    if (subject.empty()) {
        *error = "expected a figure before the comparison, such as diagram-open.p95";
        return false;
    }
    // Utilizations are taken out before the split, as they have no kind; the selector then keeps
    // the value that ParseThreshold reset it to.
    if (EndsWith(subject, kUtilizationSuffix)) return ParseResource(subject, threshold, error);
    // Only the first dot or blank separates kind and statistic, so "all.p99.9" gives "all" and
    // "p99.9" with its own dot intact.
    const std::size_t split = subject.find_first_of(". \t");
    threshold->selector = kAllKinds;
    std::string statistic = subject;
    if (split != std::string::npos) {
        const std::string kind = subject.substr(0, split);
        // Trimming lets several blanks stand between the two, as in "diagram-open   p95".
        statistic = std::string(Trim(std::string_view(subject).substr(split + 1)));
        if (!FindKindSelector(kind, &threshold->selector)) {
            *error = "\"" + ExcerptOf(kind, kQuoted) +
                     "\" is no kind; expected all, diagram-open, diagram-close, definition-open, "
                     "definition-close, browser-open, browser-refresh, add-definition, "
                     "delete-definition or fkprop";
            return false;
        }
    }
    return ParseStatistic(statistic, threshold, error);
}

// A limit without its unit, and the units it may have: the first is the one a bare number has.
struct LimitForm {
    const char* expected;  // what the refusal names
    // units[i] belongs to unitOf[i]. An empty text means that there is no suffix to look for;
    // forms with one unit repeat it so that both entries are valid.
    std::string_view units[2];
    Unit unitOf[2];
};

// The default covers min, mean, max and percentiles, which are all times. A new statistic that is
// no time needs its own case here and in NaturalUnit.
LimitForm FormOf(Statistic statistic) {
    switch (statistic) {
        case Statistic::kCount:
        case Statistic::kFailures:
        case Statistic::kConflicts:
            return {"a whole count such as 0 or 5", {"", ""}, {Unit::kCount, Unit::kCount}};
        case Statistic::kRate:
            return {"a rate such as 2, 2/s or 120/min",
                    {"/s", "/min"},
                    {Unit::kPerSecond, Unit::kPerMinute}};
        case Statistic::kUtilization:
            return {"a percentage such as 20%", {"%", "%"}, {Unit::kPercent, Unit::kPercent}};
        default:
            return {"a time such as 1.5, 1.5s or 250ms",
                    {"s", "ms"},
                    {Unit::kSeconds, Unit::kMilliseconds}};
    }
}

// threshold->statistic must be set before the call, since it decides which units are allowed and
// what a bare number means.
bool ParseLimit(std::string_view text, Threshold* threshold, std::string* error) {
    // Blanks are dropped and letters lowered, so "250 MS" reads as "250ms" and "< +10 %" works as
    // well.
    std::string limit;
    for (const char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c))) {
            limit += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    const LimitForm form = FormOf(threshold->statistic);
    const auto refuse = [&] {
        *error = std::string("expected ") + form.expected + ", or a change such as +10%";
        return false;
    };
    // A change needs both the sign and the per cent sign. With them the text has at least two
    // characters, so size() - 2 cannot wrap; "+%" leaves an empty number and is refused. A signed
    // limit without "%" goes on below, where ParseThousandths refuses the sign.
    if (!limit.empty() && (limit[0] == '+' || limit[0] == '-') && limit.back() == '%') {
        if (!ParseThousandths(std::string_view(limit).substr(1, limit.size() - 2),
                              &threshold->limit)) {
            return refuse();
        }
        // The sign is put back after parsing: "-5%" becomes -5000. This is the only way to a
        // negative limit.
        if (limit[0] == '-') threshold->limit = -threshold->limit;
        threshold->relative = true;
        threshold->unit = Unit::kPercent;
        return true;
    }
    std::string_view number = limit;
    std::size_t unitIndex = 0;
    // The longer unit first: "ms" also ends in "s".
    if (!form.units[1].empty() && EndsWith(number, form.units[1])) {
        unitIndex = 1;
        number.remove_suffix(form.units[1].size());
    } else if (!form.units[0].empty() && EndsWith(number, form.units[0])) {
        number.remove_suffix(form.units[0].size());
    } else if (threshold->statistic == Statistic::kUtilization) {
        // A utilization must carry its "%"; for the other statistics a bare number takes the first
        // unit, so "1.5" is 1.5 seconds.
        return refuse();
    }
    // A dot is refused for counts, even in "5.0", because only whole counts can be measured.
    const bool whole = form.unitOf[0] != Unit::kCount || number.find('.') == number.npos;
    // The number is stored in the unit written, without conversion: "120/min" is 120000 with
    // kPerMinute. EvaluateThreshold measures in that same unit.
    if (!whole || !ParseThousandths(number, &threshold->limit)) return refuse();
    threshold->unit = form.unitOf[unitIndex];
    return true;
}

}  // namespace

// The "%" is optional, but neither signs nor blanks are accepted; "2.5%" gives 2500, and "%" alone
// is refused.
bool ParsePerCent(std::string text, std::int64_t* thousandths) {
    if (!text.empty() && text.back() == '%') text.pop_back();
    return ParseThousandths(text, thousandths);
}

bool ParseThreshold(const std::string& text, Threshold* threshold, std::string* error) {
    *threshold = Threshold();
    // Set right after the reset, so the text is there even when parsing fails. The other fields
    // may then be half filled and should not be used.
    threshold->text = text;
    std::size_t length = 0;
    // The comparison is looked for first because it divides the text. In "diagram-open.p95<1.5s"
    // it stands at 16 with length 1, leaving the figure "diagram-open.p95" and the limit "1.5s",
    // which becomes 1500 in seconds.
    const std::size_t at = FindComparison(text, &threshold->comparison, &length);
    if (at == std::string::npos) {
        *error = "expected a comparison: <, <=, >, >= or ==";
        return false;
    }
    const std::string_view whole = text;
    // The figure must be read before the limit, as ParseLimit depends on the statistic found here.
    if (!ParseFigure(whole.substr(0, at), threshold, error)) return false;
    return ParseLimit(whole.substr(at + length), threshold, error);
}

}  // namespace kivocli::loadreport
