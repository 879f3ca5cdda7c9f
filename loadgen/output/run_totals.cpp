/*
 * Formats a load run's closing figures and hands each finished line to WriteRunLine. The totals
 * read the whole-run set in run.stats.run: first the kinds, with the close actions right behind
 * the definition closes, then one line that sums the kinds. The failures come from a separate
 * record, run.figures, and appear only when there are some. Nothing here clears a figure, so the
 * lines can be written in any order relative to other readers of the same sets.
 */
#include "loadgen/output/run_totals.h"

#include "frame/host/win32.h"
#include "frame/kivoverify.h"
#include "frame/report_format.h"
#include "loadgen/output/statistics_sets.h"
#include "loadgen/output/run_line.h"
#include "loadgen/run/load_run.h"

namespace {

// "%s <kind>; Count: %u Time: %u.%3.3u Utilization: %u.%3.3u%% Average: %u.%3.3u" and, for
// some kinds, more values behind it.
void WriteKindLine(LoadRun& run, const char* time, const char* kind, const OperationStats& stats,
                   std::int32_t seconds, const char* tail = "") {
    // Worked example: 4 operations with 90500 ms over 600 s give a utilization of 90500 * 100 /
    // 600 = 15083, written as 15.083%, and an average of 22625 ms, written as 22.625. The
    // precision in "%3.3u" keeps leading zeros, so 5 ms reads 0.005 and not 0.5.
    const std::uint32_t utilization = Utilization(stats.timeMs, seconds);
    const std::uint32_t average = AverageMs(stats.timeMs, stats.count);
    char line[kReportTextSize];
    wsprintfA(line, "%s %s; Count: %u Time: %u.%3.3u Utilization: %u.%3.3u%% Average: %u.%3.3u%s",
              time, kind, stats.count, stats.timeMs / 1000, stats.timeMs % 1000,
              utilization / 1000, utilization % 1000, average / 1000, average % 1000, tail);
    WriteRunLine(run, line);
}

// What follows a definition close's line: a line per action, and the unavailable count.
void WriteCloseActionLines(LoadRun& run, const char* time, std::int32_t seconds) {
    const StatisticsSet& runStats = run.stats.run;
    // Indexed by DefinitionCloseAction, so the names must stay in the order of that enum: save,
    // cancel, rename.
    static constexpr const char* kActionKinds[kDefinitionCloseActionCount] = {
        "Definition Save", "Definition Cancel", "Definition Rename"};
    for (int action = 0; action < kDefinitionCloseActionCount; ++action) {
        WriteKindLine(run, time, kActionKinds[action], runStats.closeActions[action], seconds);
    }
    char line[kReportTextSize];
    wsprintfA(line, "%s Definition Unavailable Count: %u", time, runStats.definitionUnavailable);
    WriteRunLine(run, line);
}

// A line per kind in the order of the kinds; a diagram close's line ends with the symbols, a
// definition close's with its actions' counts.
void WriteKindLines(LoadRun& run, const char* time, std::int32_t seconds) {
    const StatisticsSet& runStats = run.stats.run;
    for (int k = 0; k < kLoadKindCount; ++k) {
        const auto kind = static_cast<LoadKind>(k);
        // Emptied for each kind, so a kind without extra values prints nothing behind its average
        // and never inherits the tail of the kind before it.
        char tail[kReportTextSize] = {};
        if (kind == kLoadDiagramClose) wsprintfA(tail, " Symbols %u", runStats.symbols);
        if (kind == kLoadDefinitionClose) {
            wsprintfA(tail, ", Save %u, Cancel %u, Rename %u",
                      runStats.closeActions[kDefinitionSave].count,
                      runStats.closeActions[kDefinitionCancel].count,
                      runStats.closeActions[kDefinitionRename].count);
        }
        WriteKindLine(run, time, LoadKindName(kind), runStats[kind], seconds, tail);
        if (kind == kLoadDefinitionClose) WriteCloseActionLines(run, time, seconds);
    }
}

// Every operation of the run; saves, cancels and renames are parts of closes.
OperationStats SumOperations(const StatisticsSet& runStats) {
    OperationStats total;
    // Only the kinds are added. Adding closeActions too would count each recorded action a second
    // time, since its close is already in the definition close kind.
    for (const OperationStats& stats : runStats.kinds) total = SumOf(total, stats);
    return total;
}

void WriteDurationLine(LoadRun& run, const char* time, std::int32_t seconds) {
    const OperationStats total = SumOperations(run.stats.run);
    const std::uint32_t utilization = Utilization(total.timeMs, seconds);
    // Unsigned to match the %u fields; 125 seconds print as 2:05.
    const auto served = static_cast<std::uint32_t>(seconds);
    char line[kReportTextSize];
    wsprintfA(line,
              "%s Load Duration: %u:%2.2u Total Simulated Load; Time: %u.%3.3u (missed ticks %u) "
              "Utilization: %u.%3.3u%%, Operations: %u",
              time, served / 60, served % 60, total.timeMs / 1000, total.timeMs % 1000,
              run.state.missedTicks, utilization / 1000, utilization % 1000, total.count);
    WriteRunLine(run, line);
}

}  // namespace

void WriteRunTotals(LoadRun& run, const char (&time)[kTimeTextSize], std::int32_t seconds) {
    WriteKindLines(run, time, seconds);
    WriteDurationLine(run, time, seconds);
}

void WriteRunFailures(LoadRun& run, const char (&time)[kTimeTextSize]) {
    const std::uint32_t failures = RunFailureCount(run.figures);
    // Returning here also keeps an empty pair of parentheses out of the log.
    if (failures == 0) return;
    char kinds[kReportTextSize] = {};
    for (int k = 0; k < kLoadKindCount; ++k) {
        const auto kind = static_cast<LoadKind>(k);
        const std::uint32_t kindFailures = run.figures.kinds[kind].failures;
        if (kindFailures == 0) continue;
        // The longest part is ", Delete Definition 4294967295", 30 characters and the terminator,
        // which fits. A longer kind name must be checked against this size.
        char part[64];
        // The separator depends on what is already in the list, not on k, because kinds without
        // failures are skipped: the first kind listed may be any of them.
        wsprintfA(part, "%s%s %u", kinds[0] != '\0' ? ", " : "", LoadKindName(kind),
                  kindFailures);
        AppendBounded(kinds, sizeof kinds, part);
    }
    char line[kReportTextSize];
    wsprintfA(line, "%s Failures; Count: %u (%s)", time, failures, kinds);
    WriteRunLine(run, line);
}
