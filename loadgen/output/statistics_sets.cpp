#include "loadgen/output/statistics_sets.h"

#include "frame/host/kivo_store.h"
#include "loadgen/run/load_gen_state.h"
#include "loadgen/run/run_figures.h"

StatisticsSet RunStats{};
StatisticsSet ReportStats{};
StatisticsSet LogStats{};

namespace {

StatisticsSet* const kAllSets[] = {&RunStats, &ReportStats, &LogStats};

void Add(OperationStats* stats, std::uint32_t elapsedMs) {
    stats->count += 1;
    stats->timeMs += elapsedMs;
}

}  // namespace

const char* LoadKindName(LoadKind kind) {
    static constexpr const char* kNames[kLoadKindCount] = {
        "Diagram Open",    "Diagram Close",  "Definition Open",   "Definition Close", "Browser Open",
        "Browser Refresh", "Add Definition", "Delete Definition", "FKProp"};
    return kNames[kind];
}

void RecordOperation(LoadKind kind, std::uint32_t elapsedMs) {
    RecordOperationTime(kind, elapsedMs);
    for (StatisticsSet* set : kAllSets) Add(&(*set)[kind], elapsedMs);
}

void RecordClosedSymbols(std::uint32_t symbolCount) {
    for (StatisticsSet* set : kAllSets) set->symbols += symbolCount;
}

void RecordCloseAction(DefinitionCloseAction action, std::uint32_t elapsedMs) {
    for (StatisticsSet* set : kAllSets) Add(&set->closeActions[action], elapsedMs);
}

void CountDefinitionUnavailable() {
    for (StatisticsSet* set : kAllSets) set->definitionUnavailable += 1;
}

void ClearStatistics() {
    for (StatisticsSet* set : kAllSets) *set = StatisticsSet{};
}

std::uint32_t Utilization(std::uint32_t timeMs, std::int32_t periodSeconds) {
    // In 64 bits: a summed time of 11.9 hours or more times 100 does not fit 32.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(timeMs) * 100u /
                                      static_cast<std::uint32_t>(periodSeconds));
}

std::uint32_t AverageMs(std::uint32_t timeMs, std::uint32_t count) {
    return count > 0 ? timeMs / count : timeMs;
}

OperationStats SumOf(const OperationStats& a, const OperationStats& b) {
    return {a.count + b.count, a.timeMs + b.timeMs};
}

PerfCounters ReadPerfCounters() {
    PerfCounters counters;
    vKIVODBIO_GetPerformanceData(LoadGenState.controlBlock, &counters.openCount,
                                 &counters.openTimeMs, &counters.ioTimeMs, &counters.lockCount,
                                 &counters.lockTimeMs, &counters.waitCount, &counters.waitTimeMs);
    return counters;
}

PerfCounters PerfGrowth(const PerfCounters& fresh, const PerfCounters& baseline) {
    return {fresh.openCount - baseline.openCount,   fresh.openTimeMs - baseline.openTimeMs,
            fresh.ioTimeMs - baseline.ioTimeMs,     fresh.lockCount - baseline.lockCount,
            fresh.lockTimeMs - baseline.lockTimeMs, fresh.waitCount - baseline.waitCount,
            fresh.waitTimeMs - baseline.waitTimeMs};
}
