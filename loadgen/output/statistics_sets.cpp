/*
 * Keeps the counts and times of simulated operations and does the arithmetic for the lines that
 * print them. Each recording goes through ForEachSet, so the run, report and log sets receive the
 * same additions and differ only in when they are cleared. The store's counters are never cleared
 * here; callers subtract a baseline reading instead.
 */
#include "loadgen/output/statistics_sets.h"

#include <initializer_list>

#include "frame/host/kivo_store.h"
#include "loadgen/run/load_run.h"

namespace {

template <typename Action>
void ForEachSet(StatisticsSets& sets, Action action) {
    // The list holds pointers because an initializer list of sets would hold copies, and the
    // additions would be lost.
    for (StatisticsSet* set : {&sets.run, &sets.report, &sets.log}) action(*set);
}

void Add(OperationStats* stats, std::uint32_t elapsedMs) {
    stats->count += 1;
    stats->timeMs += elapsedMs;
}

}  // namespace

const char* LoadKindName(LoadKind kind) {
    // Indexed by LoadKind, so the order must follow that enum.
    static constexpr const char* kNames[kLoadKindCount] = {
        "Diagram Open",    "Diagram Close",  "Definition Open",   "Definition Close", "Browser Open",
        "Browser Refresh", "Add Definition", "Delete Definition", "FKProp"};
    return kNames[kind];
}

void RecordOperation(LoadRun& run, LoadKind kind, std::uint32_t elapsedMs) {
    RecordOperationTime(run.figures, kind, elapsedMs);
    ForEachSet(run.stats, [&](StatisticsSet& set) { Add(&set[kind], elapsedMs); });
}

void RecordClosedSymbols(StatisticsSets& sets, std::uint32_t symbolCount) {
    ForEachSet(sets, [&](StatisticsSet& set) { set.symbols += symbolCount; });
}

// Leaves the definition close kind untouched; the caller records that with RecordOperation.
void RecordCloseAction(StatisticsSets& sets, DefinitionCloseAction action,
                       std::uint32_t elapsedMs) {
    ForEachSet(sets, [&](StatisticsSet& set) { Add(&set.closeActions[action], elapsedMs); });
}

void CountDefinitionUnavailable(StatisticsSets& sets) {
    ForEachSet(sets, [](StatisticsSet& set) { set.definitionUnavailable += 1; });
}

void ClearStatistics(StatisticsSets& sets) { sets = StatisticsSets{}; }

// The period is the divisor and must be above 0. For example, 4500 ms over 300 s gives 1500, which
// is 1.500%.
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

PerfCounters ReadPerfCounters(ControlBlock* cb) {
    PerfCounters counters;
    vKIVODBIO_GetPerformanceData(cb, &counters.openCount,
                                 &counters.openTimeMs, &counters.ioTimeMs, &counters.lockCount,
                                 &counters.lockTimeMs, &counters.waitCount, &counters.waitTimeMs);
    return counters;
}

// Unsigned subtraction stays right across one wrap: a baseline of 4294967290 and a fresh value of
// 5 give 11. The values are listed by position, so they must follow the field order of
// PerfCounters.
PerfCounters PerfGrowth(const PerfCounters& fresh, const PerfCounters& baseline) {
    return {fresh.openCount - baseline.openCount,   fresh.openTimeMs - baseline.openTimeMs,
            fresh.ioTimeMs - baseline.ioTimeMs,     fresh.lockCount - baseline.lockCount,
            fresh.lockTimeMs - baseline.lockTimeMs, fresh.waitCount - baseline.waitCount,
            fresh.waitTimeMs - baseline.waitTimeMs};
}
