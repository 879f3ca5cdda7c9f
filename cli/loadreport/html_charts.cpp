/*
 * Builds the charts of one run as a JSON array in which each entry carries its id, type, titles,
 * labels and datasets. RunCharts lets two helpers append to the same array: first the charts cut
 * from the run's own intervals, then those from the rows of the statistics file. Within a chart
 * the labels and the data of each dataset are filled by walking the same list in the same order,
 * so position i means the same interval or bucket in all of them. A figure that cannot be computed
 * is written as null, which keeps its position without posing as a measured 0.
 */
#include "cli/loadreport/html_charts.h"

#include <optional>

#include "cli/loadreport/figure_text.h"
#include "cli/loadreport/interval_series.h"
#include "cli/loadreport/latency_histogram.h"
#include "cli/loadreport/latency_summary.h"
#include "cli/loadreport/statistics_reader.h"

namespace kivocli::loadreport {
namespace {

using nlohmann::json;

// The braces make a JSON object, because each inner pair begins with a string; the data is taken
// by value and moved in.
json Dataset(const std::string& label, json data) {
    return {{"label", label}, {"data", std::move(data)}};
}

json Chart(const std::string& id, const char* type, const std::string& title,
           const std::string& xTitle, const std::string& yTitle, json labels, json datasets) {
    return {{"id", id},
            {"type", type},
            {"title", title},
            {"xTitle", xTitle},
            {"yTitle", yTitle},
            {"labels", std::move(labels)},
            {"datasets", std::move(datasets)}};
}

// Kinds that did something in the run, and all of them together when more than one did.
std::vector<std::size_t> ActiveKinds(const std::vector<LoadInterval>& intervals) {
    // A kind is listed once, at its first interval with a time, a failure or a conflict. The
    // combined entry comes last, and only beside two or more kinds, since next to a single one it
    // would draw the same line twice.
    std::vector<std::size_t> kinds;
    for (std::size_t k = 0; k < kOperationKindCount; ++k) {
        for (const LoadInterval& interval : intervals) {
            const KindInterval& kind = interval.kinds[k];
            if (!kind.timesMs.empty() || kind.failures + kind.conflicts > 0) {
                kinds.push_back(k);
                break;
            }
        }
    }
    if (kinds.size() > 1) kinds.push_back(kAllKinds);
    return kinds;
}

// Tells kinds with measured times from those that are active only through failures or conflicts:
// the latter get a line in the rate chart but no latency or distribution chart.
bool HasTimes(const std::vector<LoadInterval>& intervals, std::size_t kind) {
    for (const LoadInterval& interval : intervals) {
        if (!interval.kinds[kind].timesMs.empty()) return true;
    }
    return false;
}

void AddLoadClockCharts(const RunFigures& run, const std::string& idPrefix, json* charts) {
    const std::vector<LoadInterval> intervals = SplitIntoIntervals(run);
    if (intervals.empty()) return;
    const std::string xTitle = "load clock (m:ss) at the end of each " +
                               ClockText(run.log.reportingSeconds) + " reporting interval";
    json labels = json::array();
    for (const LoadInterval& interval : intervals) labels.push_back(ClockText(interval.endSeconds));
    const std::vector<std::size_t> kinds = ActiveKinds(intervals);

    json rates = json::array();
    for (const std::size_t k : kinds) {
        json data = json::array();
        for (const LoadInterval& interval : intervals) {
            // Each interval is divided by its own length, so one that is shorter than the others
            // still gets a true rate: 45 times in 30 seconds give 1.5. An interval of no length
            // gives null instead of a division by zero.
            const std::uint32_t seconds = interval.endSeconds - interval.startSeconds;
            data.push_back(seconds == 0 ? json(nullptr)
                                        : json(double(interval.kinds[k].timesMs.size()) / seconds));
        }
        rates.push_back(Dataset(KindSelectorId(k), data));
    }
    charts->push_back(Chart(idPrefix + "-rate", "line", "Operations per second, per kind", xTitle,
                            "operations per second (load clock)", labels, rates));

    for (const std::size_t k : kinds) {
        if (!HasTimes(intervals, k)) continue;
        json p50 = json::array(), p95 = json::array(), p99 = json::array();
        for (const LoadInterval& interval : intervals) {
            // A copy, because the intervals are const here and SummarizeLatencies takes a pointer
            // to a vector it may change.
            std::vector<std::uint32_t> times = interval.kinds[k].timesMs;
            const LatencySummary s = SummarizeLatencies(&times);
            // An interval without operations has no percentiles, so it becomes null; otherwise
            // milliseconds become seconds, 1500 giving 1.5.
            const auto seconds = [&s](std::uint32_t ms) {
                return s.count == 0 ? json(nullptr) : json(ms / 1000.0);
            };
            p50.push_back(seconds(s.p50Ms));
            p95.push_back(seconds(s.p95Ms));
            p99.push_back(seconds(s.p99Ms));
        }
        charts->push_back(Chart(
            idPrefix + "-latency-" + KindSelectorId(k), "line",
            std::string("Operation time of ") + KindSelectorId(k) + ": p50, p95, p99 per interval",
            xTitle, "seconds", labels,
            {Dataset("p50", p50), Dataset("p95", p95), Dataset("p99", p99)}));
    }

    // Read from the combined entry directly, whether or not ActiveKinds listed it, and charted
    // even when every count is 0.
    json failures = json::array(), conflicts = json::array();
    for (const LoadInterval& interval : intervals) {
        failures.push_back(interval.kinds[kAllKinds].failures);
        conflicts.push_back(interval.kinds[kAllKinds].conflicts);
    }
    charts->push_back(Chart(idPrefix + "-problems", "line",
                            "Failures and lock conflicts, all kinds", xTitle,
                            "operations per interval", labels,
                            {Dataset("failures", failures), Dataset("lock conflicts", conflicts)}));

    if (!run.activeUsers.empty()) {
        json users = json::array();
        for (std::size_t i = 0; i < intervals.size(); ++i) {
            // Users are matched to intervals by position; intervals past the end of the list show
            // 0, and surplus entries are left out.
            users.push_back(i < run.activeUsers.size() ? run.activeUsers[i] : 0);
        }
        charts->push_back(Chart(idPrefix + "-users", "line", "Active users", xTitle,
                                "users running", labels, {Dataset("users", users)}));
    }

    for (const std::size_t k : kinds) {
        // Distributions are drawn per single kind, from the log's times for the whole run and not
        // per interval.
        if (k == kAllKinds || !HasTimes(intervals, k)) continue;
        json bucketLabels = json::array(), counts = json::array();
        for (const LatencyBucket& bucket : LatencyHistogram(run.log.kinds[k].timesMs)) {
            bucketLabels.push_back(bucket.label);
            counts.push_back(bucket.count);
        }
        charts->push_back(Chart(idPrefix + "-distribution-" + KindSelectorId(k), "bar",
                                std::string("Distribution of the times of ") + KindSelectorId(k),
                                "operation time (upper bound of the bucket)", "operations",
                                bucketLabels, {Dataset(KindSelectorId(k), counts)}));
    }
}

// The statistics file's rows: the store's utilizations per logging interval; without a run log also
// the operations and their average times, the only figures over time there are.
void AddStatisticsCharts(const RunFigures& run, const std::string& idPrefix, json* charts) {
    const std::vector<IntervalRow>& rows = run.statistics.rows;
    // With a run log, missing rows simply add no charts; without one the charts are still written,
    // with empty series.
    if (rows.empty() && run.hasLog) return;
    // The interval's length is taken from the load clock of the first row: a first row at 30
    // seconds puts "0:30" in the axis title.
    const std::uint32_t logging = rows.empty() ? 0 : rows.front().loadSeconds;
    const std::string xTitle = "load clock (m:ss) at the end of each " + ClockText(logging) +
                               " logging interval (statistics file)";
    json labels = json::array();
    for (const IntervalRow& row : rows) labels.push_back(ClockText(row.loadSeconds));

    json utilizations = json::array();
    const std::pair<const char*, std::size_t> resources[] = {
        {"operation", kColumnOperationUtilization},
        {"I/O", kColumnIoUtilization},
        {"lock", kColumnLockUtilization},
        {"wait", kColumnWaitUtilization}};
    for (const auto& [label, column] : resources) {
        json values = json::array();
        // Thousandths of a per cent become per cent: 12345 gives 12.345.
        for (const IntervalRow& row : rows) values.push_back(row.values[column] / 1000.0);
        utilizations.push_back(Dataset(label, values));
    }
    charts->push_back(Chart(idPrefix + "-utilization", "line",
                            "Utilization: time used per logging interval of the load clock", xTitle,
                            "% of the interval's load-clock seconds", labels, utilizations));
    if (run.hasLog) return;

    json operations = json::array(), averages = json::array();
    for (const KindCountColumn& column : kKindCountColumns) {
        json counts = json::array(), means = json::array();
        for (const IntervalRow& row : rows) {
            const std::uint32_t count = row.values[column.countColumn];
            counts.push_back(count);
            // The column after a kind's count is read as its total time in milliseconds: 9000 over
            // 6 operations gives 1500 and then 1.5 seconds. A count of 0 gives null, which also
            // avoids dividing by it.
            means.push_back(count == 0 ? json(nullptr)
                                       : json(row.values[column.countColumn + 1] / count / 1000.0));
        }
        const char* id = OperationKinds()[KindIndex(column.kind)].id;
        operations.push_back(Dataset(id, counts));
        averages.push_back(Dataset(id, means));
    }
    charts->push_back(Chart(idPrefix + "-operations", "line", "Operations per logging interval",
                            xTitle, "operations per interval", labels, operations));
    charts->push_back(Chart(idPrefix + "-averages", "line",
                            "Average time per kind per logging interval", xTitle, "seconds", labels,
                            averages));
}

}  // namespace

// Every chart id is idPrefix plus a suffix that is the same for each run, so runs whose charts are
// put together need different prefixes to keep the ids apart.
json RunCharts(const RunFigures& run, const std::string& idPrefix) {
    json charts = json::array();
    AddLoadClockCharts(run, idPrefix, &charts);
    AddStatisticsCharts(run, idPrefix, &charts);
    return charts;
}

}  // namespace kivocli::loadreport
