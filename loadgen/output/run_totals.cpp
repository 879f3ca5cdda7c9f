#include "loadgen/output/run_totals.h"

#include "frame/host/win32.h"
#include "frame/kivoverify.h"
#include "frame/report_format.h"
#include "loadgen/output/statistics_sets.h"
#include "loadgen/run/load_gen_state.h"
#include "loadgen/run/run_figures.h"

namespace {

// "%s <kind>; Count: %u Time: %u.%3.3u Utilization: %u.%3.3u%% Average: %u.%3.3u" and, for
// some kinds, more values behind it.
void WriteKindLine(const char* time, const char* kind, const OperationStats& stats,
                   std::int32_t seconds, const char* tail = "") {
    const std::uint32_t utilization = Utilization(stats.timeMs, seconds);
    const std::uint32_t average = AverageMs(stats.timeMs, stats.count);
    char line[kReportTextSize];
    wsprintfA(line, "%s %s; Count: %u Time: %u.%3.3u Utilization: %u.%3.3u%% Average: %u.%3.3u%s",
              time, kind, stats.count, stats.timeMs / 1000, stats.timeMs % 1000,
              utilization / 1000, utilization % 1000, average / 1000, average % 1000, tail);
    LGPrintInfo(line);
}

// What follows a definition close's line: a line per action, and the unavailable count.
void WriteCloseActionLines(const char* time, std::int32_t seconds) {
    static constexpr const char* kActionKinds[kDefinitionCloseActionCount] = {
        "Definition Save", "Definition Cancel", "Definition Rename"};
    for (int action = 0; action < kDefinitionCloseActionCount; ++action) {
        WriteKindLine(time, kActionKinds[action], RunStats.closeActions[action], seconds);
    }
    char line[kReportTextSize];
    wsprintfA(line, "%s Definition Unavailable Count: %u", time, RunStats.definitionUnavailable);
    LGPrintInfo(line);
}

// A line per kind in the order of the kinds; a diagram close's line ends with the symbols, a
// definition close's with its actions' counts.
void WriteKindLines(const char* time, std::int32_t seconds) {
    const StatisticsSet& run = RunStats;
    for (int k = 0; k < kLoadKindCount; ++k) {
        const auto kind = static_cast<LoadKind>(k);
        char tail[kReportTextSize] = {};
        if (kind == kLoadDiagramClose) wsprintfA(tail, " Symbols %u", run.symbols);
        if (kind == kLoadDefinitionClose) {
            wsprintfA(tail, ", Save %u, Cancel %u, Rename %u",
                      run.closeActions[kDefinitionSave].count,
                      run.closeActions[kDefinitionCancel].count,
                      run.closeActions[kDefinitionRename].count);
        }
        WriteKindLine(time, LoadKindName(kind), run[kind], seconds, tail);
        if (kind == kLoadDefinitionClose) WriteCloseActionLines(time, seconds);
    }
}

// Every operation of the run; saves, cancels and renames are parts of closes.
OperationStats SumOperations() {
    OperationStats total;
    for (const OperationStats& stats : RunStats.kinds) total = SumOf(total, stats);
    return total;
}

void WriteDurationLine(const char* time, std::int32_t seconds) {
    const OperationStats total = SumOperations();
    const std::uint32_t utilization = Utilization(total.timeMs, seconds);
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
    const std::uint32_t failures = RunFailureCount();
    if (failures == 0) return;
    LoadRunFigures figures;
    LGRunFigures(&figures);
    char kinds[kReportTextSize] = {};
    for (int k = 0; k < kLoadKindCount; ++k) {
        const auto kind = static_cast<LoadKind>(k);
        if (figures.kinds[kind].failures == 0) continue;
        char part[64];
        wsprintfA(part, "%s%s %u", kinds[0] != '\0' ? ", " : "", LoadKindName(kind),
                  figures.kinds[kind].failures);
        AppendBounded(kinds, sizeof kinds, part);
    }
    char line[kReportTextSize];
    wsprintfA(line, "%s Failures; Count: %u (%s)", time, failures, kinds);
    LGPrintInfo(line);
}
