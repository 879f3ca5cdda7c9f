/*
 * Turns the run's accumulated statistics into report lines: one per kind of operation, one for the
 * whole load and, separately, one for failures. Counts and times come from RunStats, but failures
 * come from the run figures, because a failed operation is not counted as done. The caller passes
 * one time text, so that all lines of a call carry the same time, and the seconds on which
 * utilization is based.
 */
#include "loadgen/run_totals.h"

#include <initializer_list>

#include "frame/host/win32.h"
#include "frame/kivoverify.h"
#include "frame/report_format.h"
#include "loadgen/load_gen_state.h"
#include "loadgen/run_figures.h"
#include "loadgen/statistics_sets.h"

namespace {

// "%s <kind>; Count: %u Time: %u.%3.3u Utilization: %u.%3.3u%% Average: %u.%3.3u" and, for
// some kinds, more values behind it.
void WriteKindLine(const char* time, const char* kind, const OperationStats& stats,
                   std::int32_t seconds, const char* tail = "") {
    // Both values are in thousandths, split by / and % when printed because wsprintfA has no
    // floating-point format: a utilization of 12345 appears as 12.345%, an average of 250 ms as
    // 0.250.
    const std::uint32_t utilization = Utilization(stats.timeMs, seconds);
    const std::uint32_t average = AverageMs(stats.timeMs, stats.count);
    char line[kReportTextSize];
    wsprintfA(line, "%s %s; Count: %u Time: %u.%3.3u Utilization: %u.%3.3u%% Average: %u.%3.3u%s",
              time, kind, stats.count, stats.timeMs / 1000, stats.timeMs % 1000,
              utilization / 1000, utilization % 1000, average / 1000, average % 1000, tail);
    LGPrintInfo(line);
}

void WriteKindLines(const char* time, std::int32_t seconds) {
    const RunStatsSet& run = RunStats;
    // One buffer serves both tails: WriteKindLine has already formatted and passed on its line
    // when the next wsprintfA overwrites it.
    char tail[kReportTextSize];
    WriteKindLine(time, "Diagram Open", run.diagramOpen, seconds);
    wsprintfA(tail, " Symbols %u", run.symbols);
    WriteKindLine(time, "Diagram Close", run.diagramClose, seconds, tail);
    WriteKindLine(time, "Definition Open", run.definitionOpen, seconds);
    wsprintfA(tail, ", Save %u, Cancel %u, Rename %u", run.definitionSave.count,
              run.definitionCancel.count, run.definitionRename.count);
    WriteKindLine(time, "Definition Close", run.definitionClose, seconds, tail);
    WriteKindLine(time, "Definition Save", run.definitionSave, seconds);
    WriteKindLine(time, "Definition Cancel", run.definitionCancel, seconds);
    WriteKindLine(time, "Definition Rename", run.definitionRename, seconds);
    char line[kReportTextSize];
    // A bare count without times, so it does not go through WriteKindLine.
    wsprintfA(line, "%s Definition Unavailable Count: %u", time, run.definitionUnavailable);
    LGPrintInfo(line);
    WriteKindLine(time, "Browser Open", run.browserOpen, seconds);
    WriteKindLine(time, "Browser Refresh", run.browserRefresh, seconds);
    WriteKindLine(time, "Add Definition", run.addDefinition, seconds);
    WriteKindLine(time, "Delete Definition", run.deleteDefinition, seconds);
    WriteKindLine(time, "FKProp", run.fkPropagation, seconds);
}

// Every operation of the run; saves, cancels and renames are parts of closes.
OperationStats SumOperations() {
    const RunStatsSet& run = RunStats;
    OperationStats total;
    // These are the same nine kinds as in LoadKind; a new kind must be added here too, or the
    // total line leaves it out.
    for (const OperationStats* stats :
         {&run.diagramOpen, &run.diagramClose, &run.definitionOpen, &run.definitionClose,
          &run.browserOpen, &run.browserRefresh, &run.addDefinition, &run.deleteDefinition,
          &run.fkPropagation}) {
        total = SumOf(total, *stats);
    }
    return total;
}

void WriteDurationLine(const char* time, std::int32_t seconds) {
    const OperationStats total = SumOperations();
    const std::uint32_t utilization = Utilization(total.timeMs, seconds);
    // Unsigned to match %u. Minutes are not carried into hours: 3725 seconds print as 62:05.
    const auto served = static_cast<std::uint32_t>(seconds);
    char line[kReportTextSize];
    wsprintfA(line,
              "%s Load Duration: %u:%2.2u Total Simulated Load; Time: %u.%3.3u (missed ticks %u) "
              "Utilization: %u.%3.3u%%, Operations: %u",
              time, served / 60, served % 60, total.timeMs / 1000, total.timeMs % 1000,
              LoadGenState.missedTicks, utilization / 1000, utilization % 1000, total.count);
    LGPrintInfo(line);
}

}  // namespace

void WriteRunTotals(const char (&time)[kTimeTextSize], std::int32_t seconds) {
    WriteKindLines(time, seconds);
    WriteDurationLine(time, seconds);
}

void WriteRunFailures(const char (&time)[kTimeTextSize]) {
    // Indexed by LoadKind, so the names must stay in the order of that enum.
    static constexpr const char* kKindNames[kLoadKindCount] = {
        "Diagram Open",   "Diagram Close",  "Definition Open",   "Definition Close", "Browser Open",
        "Browser Refresh", "Add Definition", "Delete Definition", "FKProp"};
    const std::uint32_t failures = RunFailureCount();
    if (failures == 0) return;
    LoadRunFigures figures;
    LGRunFigures(&figures);
    // Starts empty, so that kinds[0] tells whether a separator is needed: two failed diagram opens
    // and one failed FK propagation give "Diagram Open 2, FKProp 1" with a count of 3.
    char kinds[kReportTextSize] = {};
    for (int kind = 0; kind < kLoadKindCount; ++kind) {
        if (figures.kinds[kind].failures == 0) continue;
        // The separator, the longest name, a space and ten digits make at most 30 characters,
        // which fits; a longer name must still do so.
        char part[64];
        wsprintfA(part, "%s%s %u", kinds[0] != '\0' ? ", " : "", kKindNames[kind],
                  figures.kinds[kind].failures);
        AppendBounded(kinds, sizeof kinds, part);
    }
    char line[kReportTextSize];
    wsprintfA(line, "%s Failures; Count: %u (%s)", time, failures, kinds);
    LGPrintInfo(line);
}
