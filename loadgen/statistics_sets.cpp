/*
 * Each timed operation goes once to RecordOperationTime and then into three global sets, for the
 * run, the reporting interval and the logging interval. Since every set keeps its own sums, one
 * can be cleared without the others losing anything. The remaining functions turn such sums, and
 * readings of the store's counters, into the figures to be written, and change no set. Counter
 * figures need two readings: an earlier one kept as the baseline and a fresh one to compare with
 * it.
 */
#include "loadgen/statistics_sets.h"

#include "frame/host/kivo_store.h"
#include "loadgen/load_gen_state.h"
#include "loadgen/run_figures.h"

RunStatsSet RunStats{};
ReportStatsSet ReportStats{};
LogStatsSet LogStats{};

namespace {

void Add(OperationStats* stats, std::uint32_t elapsedMs) {
    stats->count += 1;
    stats->timeMs += elapsedMs;
}

}  // namespace

void RecordDiagramOpen(std::uint32_t elapsedMs) {
    RecordOperationTime(kLoadDiagramOpen, elapsedMs);
    Add(&RunStats.diagramOpen, elapsedMs);
    Add(&ReportStats.diagramOpen, elapsedMs);
    Add(&LogStats.diagramOpen, elapsedMs);
}

void RecordDiagramClose(std::uint32_t elapsedMs, std::uint32_t symbolCount) {
    RecordOperationTime(kLoadDiagramClose, elapsedMs);
    Add(&RunStats.diagramClose, elapsedMs);
    Add(&ReportStats.diagramClose, elapsedMs);
    Add(&LogStats.diagramClose, elapsedMs);
    RunStats.symbols += symbolCount;
    ReportStats.symbols += symbolCount;
    LogStats.symbols += symbolCount;
}

void RecordDefinitionOpen(std::uint32_t elapsedMs) {
    RecordOperationTime(kLoadDefinitionOpen, elapsedMs);
    Add(&RunStats.definitionOpen, elapsedMs);
    Add(&ReportStats.definitionOpen, elapsedMs);
    Add(&LogStats.definitionOpen, elapsedMs);
}

// The action's figures are a part of the close figures, not an addition to them: a save of 200 ms
// adds 1 and 200 to both definitionClose and definitionSave, so summing the two would count it
// twice.
void RecordDefinitionClose(std::uint32_t elapsedMs, DefinitionCloseAction action) {
    RecordOperationTime(kLoadDefinitionClose, elapsedMs);
    Add(&RunStats.definitionClose, elapsedMs);
    Add(&ReportStats.definitionClose, elapsedMs);
    Add(&LogStats.definitionClose, elapsedMs);
    switch (action) {
        case DefinitionCloseAction::kSave:
            Add(&RunStats.definitionSave, elapsedMs);
            Add(&ReportStats.definitionSave, elapsedMs);
            // This member is a bare count, so the elapsed time stays only in
            // LogStats.definitionClose.
            LogStats.definitionSaves += 1;
            break;
        case DefinitionCloseAction::kCancel:
            Add(&RunStats.definitionCancel, elapsedMs);
            Add(&ReportStats.definitionCancel, elapsedMs);
            LogStats.definitionCancels += 1;
            break;
        case DefinitionCloseAction::kRename:
            Add(&RunStats.definitionRename, elapsedMs);
            Add(&ReportStats.definitionRename, elapsedMs);
            LogStats.definitionRenames += 1;
            break;
    }
}

// No operation took place, so there is no time to record and the interval sets have no member for
// it.
void CountDefinitionUnavailable() { RunStats.definitionUnavailable += 1; }

void RecordBrowserOpen(std::uint32_t elapsedMs) {
    RecordOperationTime(kLoadBrowserOpen, elapsedMs);
    Add(&RunStats.browserOpen, elapsedMs);
    Add(&ReportStats.browserOpen, elapsedMs);
    Add(&LogStats.browserOpen, elapsedMs);
}

void RecordBrowserRefresh(std::uint32_t elapsedMs) {
    RecordOperationTime(kLoadBrowserRefresh, elapsedMs);
    Add(&RunStats.browserRefresh, elapsedMs);
    Add(&ReportStats.browserRefresh, elapsedMs);
    Add(&LogStats.browserRefresh, elapsedMs);
}

void RecordAddDefinition(std::uint32_t elapsedMs) {
    RecordOperationTime(kLoadAddDefinition, elapsedMs);
    Add(&RunStats.addDefinition, elapsedMs);
    Add(&ReportStats.addDefinition, elapsedMs);
    Add(&LogStats.addDefinition, elapsedMs);
}

void RecordDeleteDefinition(std::uint32_t elapsedMs) {
    RecordOperationTime(kLoadDeleteDefinition, elapsedMs);
    Add(&RunStats.deleteDefinition, elapsedMs);
    Add(&ReportStats.deleteDefinition, elapsedMs);
    Add(&LogStats.deleteDefinition, elapsedMs);
}

void RecordFkPropagation(std::uint32_t elapsedMs) {
    RecordOperationTime(kLoadFkPropagation, elapsedMs);
    Add(&RunStats.fkPropagation, elapsedMs);
    Add(&ReportStats.fkPropagation, elapsedMs);
    Add(&LogStats.fkPropagation, elapsedMs);
}

// Figures held behind RecordOperationTime are not reset here.
void ClearStatistics() {
    RunStats = RunStatsSet{};
    ReportStats = ReportStatsSet{};
    LogStats = LogStatsSet{};
}

// The period is the divisor and must be above 0; a negative one would become a huge unsigned
// number. For example, 1800 ms in 60 s gives 3000, which is 3.000 percent.
std::uint32_t Utilization(std::uint32_t timeMs, std::int32_t periodSeconds) {
    // In 64 bits: a summed time of 11.9 hours or more times 100 does not fit 32.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(timeMs) * 100u /
                                      static_cast<std::uint32_t>(periodSeconds));
}

// The division truncates: 7 ms over 2 operations gives 3.
std::uint32_t AverageMs(std::uint32_t timeMs, std::uint32_t count) {
    return count > 0 ? timeMs / count : timeMs;
}

// Adding before averaging weights each kind by its count: 1 operation of 10 ms and 3 totalling 150
// ms give 4 and 160, an average of 40 ms.
OperationStats SumOf(const OperationStats& a, const OperationStats& b) {
    return {a.count + b.count, a.timeMs + b.timeMs};
}

PerfCounters ReadPerfCounters() {
    PerfCounters counters;
    // The store is read through the run's control block, and the pointers must keep this order, as
    // all are of the same type and a swap would compile unnoticed.
    vKIVODBIO_GetPerformanceData(LoadGenState.controlBlock, &counters.openCount,
                                 &counters.openTimeMs, &counters.ioTimeMs, &counters.lockCount,
                                 &counters.lockTimeMs, &counters.waitCount, &counters.waitTimeMs);
    return counters;
}

// Unsigned subtraction stays right when a counter wrapped once since the baseline: a fresh 5
// against 4294967290 gives 11. The values are matched to the members by position.
PerfCounters PerfGrowth(const PerfCounters& fresh, const PerfCounters& baseline) {
    return {fresh.openCount - baseline.openCount,   fresh.openTimeMs - baseline.openTimeMs,
            fresh.ioTimeMs - baseline.ioTimeMs,     fresh.lockCount - baseline.lockCount,
            fresh.lockTimeMs - baseline.lockTimeMs, fresh.waitCount - baseline.waitCount,
            fresh.waitTimeMs - baseline.waitTimeMs};
}
