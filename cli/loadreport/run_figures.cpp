/*
 * Gathers what one run's log and statistics file hold, adds several runs up into one, and derives
 * durations, interval counts, means and utilizations. SumRunFigures produces the same type as
 * ReadRunFigures, so the derived figures work on a single run and on a sum alike. Durations and
 * utilizations prefer the log's totals and fall back on the statistics rows, which is why hasLog
 * and totals.known are tested before the totals are used. Runs are combined by interval index and
 * not by time of day.
 */
#include "cli/loadreport/run_figures.h"

#include <algorithm>

#include "cli/loadreport/run_files.h"

namespace kivocli::loadreport {
namespace {

// 90000 ms over 120 s give 90000 * 100 / 120 = 75000, that is 75.000%; times added up over several
// runs can pass 100%.
std::uint32_t Utilization(std::uint64_t timeMs, std::uint32_t seconds) {
    // ms × 100 ÷ s is thousandths of a percent.
    return seconds == 0 ? 0 : static_cast<std::uint32_t>(timeMs * 100 / seconds);
}

// The columns from kColumnOperationCount on are amounts and add up. The load time is a clock
// reading, so the sum takes the later of the two and writes it to its column as well.
void AddRow(const IntervalRow& row, IntervalRow* sum) {
    for (std::size_t i = kColumnOperationCount; i < kStatisticsColumnCount; ++i) {
        sum->values[i] += row.values[i];
    }
    sum->loadSeconds = std::max(sum->loadSeconds, row.loadSeconds);
    sum->values[kColumnLoadTime] = sum->loadSeconds;
}

void Append(const std::vector<std::uint32_t>& from, std::vector<std::uint32_t>* to) {
    to->insert(to->end(), from.begin(), from.end());
}

}  // namespace

RunFigures ReadRunFigures(const std::string& folder, const std::string& run,
                          SkippedInputs* skipped) {
    RunFigures figures;
    figures.name = run;
    const std::string logName = run + ".LOG";
    const std::string csvName = run + ".CSV";
    figures.hasLog = ReadRunLog(RunFilePath(folder, run, ".LOG"), logName, &figures.log, skipped);
    figures.hasStatistics =
        ReadStatisticsFile(RunFilePath(folder, run, ".CSV"), csvName, &figures.statistics, skipped);
    if (!figures.hasStatistics) {
        skipped->push_back(
            {csvName, 0, "missing or unreadable: no statistics over the run's time"});
    }
    if (figures.hasLog && !figures.log.ended) {
        skipped->push_back({logName, 0,
                            "the run has not written its totals: it is still "
                            "running, or it was killed"});
    }
    if (figures.log.earlierStarts > 0) {
        skipped->push_back({logName, 0,
                            std::to_string(figures.log.earlierStarts) +
                                " earlier start(s) in the file: only the last is "
                                "reported"});
    }
    if (figures.statistics.earlierStarts > 0) {
        skipped->push_back({csvName, 0,
                            std::to_string(figures.statistics.earlierStarts) +
                                " earlier start(s) in the file: only the last is "
                                "reported"});
    }
    return figures;
}

RunFigures SumRunFigures(const std::string& name, const std::vector<RunFigures>& runs) {
    RunFigures sum;
    sum.name = name;
    // These start as true so that the && below can turn them false at the first run that lacks the
    // item; without runs they stay false.
    sum.hasLog = !runs.empty();
    sum.log.ended = !runs.empty();
    sum.log.totals.known = !runs.empty();
    for (const RunFigures& run : runs) {
        sum.hasLog = sum.hasLog && run.hasLog;
        sum.hasStatistics = sum.hasStatistics || run.hasStatistics;
        sum.log.ended = sum.log.ended && run.log.ended;
        for (std::size_t k = 0; k < kOperationKindCount; ++k) {
            Append(run.log.kinds[k].timesMs, &sum.log.kinds[k].timesMs);
            Append(run.log.kinds[k].timeIntervals, &sum.log.kinds[k].timeIntervals);
            Append(run.log.kinds[k].failureIntervals, &sum.log.kinds[k].failureIntervals);
            Append(run.log.kinds[k].conflictIntervals, &sum.log.kinds[k].conflictIntervals);
        }
        if (sum.log.reportingSeconds == 0) sum.log.reportingSeconds = run.log.reportingSeconds;
        sum.log.intervalsEnded = std::max(sum.log.intervalsEnded, run.log.intervalsEnded);
        const std::uint32_t intervals = IntervalCount(run);
        if (sum.activeUsers.size() < intervals) sum.activeUsers.resize(intervals);
        // A run counts in each interval from 0 to its last: runs of 3 and 2 intervals give 2, 2,
        // 1.
        for (std::uint32_t i = 0; i < intervals; ++i) ++sum.activeUsers[i];
        const RunTotals& totals = run.log.totals;
        RunTotals& total = sum.log.totals;
        total.known = total.known && totals.known;
        // Two runs of 120 s with 60000 ms of operations each become 120000 ms over 120 s, a
        // utilization of 100%.
        total.loadSeconds = std::max(total.loadSeconds, totals.loadSeconds);
        total.operationTimeMs += totals.operationTimeMs;
        total.ioTimeMs += totals.ioTimeMs;
        total.lockTimeMs += totals.lockTimeMs;
        total.waitTimeMs += totals.waitTimeMs;
        total.failures += totals.failures;
        std::vector<IntervalRow>& rows = sum.statistics.rows;
        for (std::size_t i = 0; i < run.statistics.rows.size(); ++i) {
            // Rows are matched by position; a run with more rows than those before it appends new
            // ones, whose time text then comes from that run.
            if (i == rows.size()) {
                rows.push_back(IntervalRow());
                rows.back().timeText = run.statistics.rows[i].timeText;
            }
            AddRow(run.statistics.rows[i], &rows[i]);
        }
    }
    return sum;
}

std::uint32_t LoadSeconds(const RunFigures& run) {
    if (run.hasLog && run.log.totals.known) return run.log.totals.loadSeconds;
    if (!run.statistics.rows.empty()) return run.statistics.rows.back().loadSeconds;
    // Whole intervals only: the time since the last reporting line is not in it.
    return run.log.intervalsEnded * run.log.reportingSeconds;
}

std::uint32_t IntervalCount(const RunFigures& run) {
    const std::uint32_t reporting = run.log.reportingSeconds;
    if (!run.hasLog || reporting == 0) return 0;
    // Rounded up, so that an interval that has begun counts: 125 s at 60 s give (125 + 60 - 1) /
    // 60 = 3.
    std::uint32_t count =
        std::max(run.log.intervalsEnded, (LoadSeconds(run) + reporting - 1) / reporting);
    for (const KindEvents& kind : run.log.kinds) {
        // An event in interval i needs a count of at least i + 1, so the highest index in the
        // three lists can raise the count; afterwards every event's index is below it.
        for (const auto* intervals :
             {&kind.timeIntervals, &kind.failureIntervals, &kind.conflictIntervals}) {
            if (!intervals->empty()) {
                count =
                    std::max(count, *std::max_element(intervals->begin(), intervals->end()) + 1);
            }
        }
    }
    return count;
}

std::optional<IntervalAverage> AverageFromStatistics(const RunFigures& run, OperationKind kind) {
    for (const KindCountColumn& columns : kKindCountColumns) {
        if (columns.kind != kind) continue;
        std::uint64_t count = 0;
        std::uint64_t timeMs = 0;
        for (const IntervalRow& row : run.statistics.rows) {
            count += row.values[columns.countColumn];
            // A kind's time column directly follows its count column. Dividing the summed time by
            // the summed count weights each interval by its operations: 1 operation with 100 ms
            // and 3 with 60 ms together give 160 / 4 = 40, not the mean of the two means.
            timeMs += row.values[columns.countColumn + 1];
        }
        IntervalAverage average;
        average.count = static_cast<std::uint32_t>(count);
        average.meanMs = static_cast<std::uint32_t>(count == 0 ? 0 : timeMs / count);
        return average;
    }
    return std::nullopt;
}

std::optional<Utilizations> WholeRunUtilizations(const RunFigures& run) {
    Utilizations utilizations;
    const RunTotals& totals = run.log.totals;
    // Totals with a duration of 0 would make each figure 0, so the rows are tried instead.
    if (run.hasLog && totals.known && totals.loadSeconds > 0) {
        utilizations.operation = Utilization(totals.operationTimeMs, totals.loadSeconds);
        utilizations.io = Utilization(totals.ioTimeMs, totals.loadSeconds);
        utilizations.lock = Utilization(totals.lockTimeMs, totals.loadSeconds);
        utilizations.wait = Utilization(totals.waitTimeMs, totals.loadSeconds);
        utilizations.fromTotals = true;
        return utilizations;
    }
    const std::vector<IntervalRow>& rows = run.statistics.rows;
    if (rows.empty() || rows.back().loadSeconds == 0) return std::nullopt;
    std::uint64_t operation = 0, io = 0, lock = 0, wait = 0;
    for (const IntervalRow& row : rows) {
        operation += row.values[kColumnOperationTime];
        io += row.values[kColumnIoTime];
        lock += row.values[kColumnLockTime];
        wait += row.values[kColumnWaitTime];
    }
    const std::uint32_t seconds = rows.back().loadSeconds;
    utilizations.operation = Utilization(operation, seconds);
    utilizations.io = Utilization(io, seconds);
    utilizations.lock = Utilization(lock, seconds);
    utilizations.wait = Utilization(wait, seconds);
    return utilizations;
}

}  // namespace kivocli::loadreport
