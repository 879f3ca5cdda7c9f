/*
 * Turns readings of the store's cumulative counters into an encyclopedia line and a network line.
 * Both writers subtract a baseline held in run.state and express the I/O, lock and wait times as
 * utilizations of the period. The interval writer then moves its own baseline forward, while the
 * run writer leaves runBaseline alone. The two baselines are independent, so interval reports do
 * not shorten what the run's totals cover.
 */
#include "loadgen/output/store_load_lines.h"

#include "frame/host/win32.h"
#include "frame/kivoverify.h"
#include "frame/report_format.h"
#include "loadgen/output/time_text.h"
#include "loadgen/output/run_line.h"
#include "loadgen/run/load_run.h"

namespace {

// With reporting at 300 s and 4500 ms of I/O growth, the line names 5 minutes, a time of 4.500 and
// a utilization of 1.500%. Reporting must not be 0, as it divides the times.
void WriteIntervalLines(LoadRun& run, const PerfCounters& growth, std::int32_t reporting) {
    char time[kTimeTextSize];
    TakeTimeText(time);
    // Whole minutes only: 90 seconds are named as 1, while the utilizations still use all 90.
    const int minutes = reporting / 60;
    const std::uint32_t io = Utilization(growth.ioTimeMs, reporting);
    const std::uint32_t lock = Utilization(growth.lockTimeMs, reporting);
    const std::uint32_t wait = Utilization(growth.waitTimeMs, reporting);
    char line[kReportTextSize];
    wsprintfA(line,
              "%s %d Minute Encyclopedia; Open (Count: %u Time: %u.%3.3u), I/O (Time: %u.%3.3u "
              "Utilization: %u.%3.3u%%)",
              time, minutes, growth.openCount, growth.openTimeMs / 1000, growth.openTimeMs % 1000,
              growth.ioTimeMs / 1000, growth.ioTimeMs % 1000, io / 1000, io % 1000);
    WriteRunLine(run, line);
    // The wait group lacks its opening parenthesis; scripts read the line as it stands.
    wsprintfA(line,
              "%s %d Minute Network; Lock (Count: %u, Time: %u.%3.3u Utilization: %u.%3.3u%%), "
              "Wait Count: %u, Time: %u.%3.3u Utilization: %u.%3.3u%%)",
              time, minutes, growth.lockCount, growth.lockTimeMs / 1000, growth.lockTimeMs % 1000,
              lock / 1000, lock % 1000, growth.waitCount, growth.waitTimeMs / 1000,
              growth.waitTimeMs % 1000, wait / 1000, wait % 1000);
    WriteRunLine(run, line);
}

}  // namespace

void WriteReportingLines(LoadRun& run) {
    // One reading serves both as the end of this interval and as the start of the next. A second
    // reading for the baseline would drop whatever the store counted between the two.
    const PerfCounters current = ReadPerfCounters(run.state.controlBlock);
    WriteIntervalLines(run, PerfGrowth(current, run.state.reportBaseline),
                       run.settings.general.reporting);
    run.state.reportBaseline = current;
}

void WriteRunStoreLines(LoadRun& run, std::int32_t seconds) {
    const PerfCounters growth =
        PerfGrowth(ReadPerfCounters(run.state.controlBlock), run.state.runBaseline);
    char time[kTimeTextSize];
    TakeTimeText(time);
    const std::uint32_t io = Utilization(growth.ioTimeMs, seconds);
    const std::uint32_t lock = Utilization(growth.lockTimeMs, seconds);
    const std::uint32_t wait = Utilization(growth.waitTimeMs, seconds);
    char line[kReportTextSize];
    wsprintfA(line,
              "%s Encyclopedia; Open (Count: %u Time: %u.%3.3u), I/O (Time: %u.%3.3u "
              "Utilization: %u.%3.3u%%)",
              time, growth.openCount, growth.openTimeMs / 1000, growth.openTimeMs % 1000,
              growth.ioTimeMs / 1000, growth.ioTimeMs % 1000, io / 1000, io % 1000);
    WriteRunLine(run, line);
    // Here the wait group has both parentheses, unlike in the interval's network line, so one
    // exact pattern does not match both.
    wsprintfA(line,
              "%s Network; Lock (Count: %u, Time: %u.%3.3u Utilization: %u.%3.3u%%), Wait "
              "(Count: %u, Time: %u.%3.3u Utilization: %u.%3.3u%%)",
              time, growth.lockCount, growth.lockTimeMs / 1000, growth.lockTimeMs % 1000,
              lock / 1000, lock % 1000, growth.waitCount, growth.waitTimeMs / 1000,
              growth.waitTimeMs % 1000, wait / 1000, wait % 1000);
    WriteRunLine(run, line);
}
