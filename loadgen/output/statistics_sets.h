// The statistics of a load run: the counts and times of the simulated operations in three
// sets (the whole run, the reporting interval, the logging interval), and the store's
// performance counters, of which only differences from a baseline are reported.
//
// All figures are unsigned 32-bit and wrap as the host's counters do. Times are milliseconds,
// written as seconds and thousandths ("%u.%3.3u" of ms / 1000 and ms % 1000).
#pragma once

#include <cstdint>

#include "frame/host/records.h"
#include "frame/kivoverify.h"

struct LoadRun;

// One kind of operation: how many were done and their summed elapsed milliseconds.
struct OperationStats {
    std::uint32_t count = 0;
    std::uint32_t timeMs = 0;
};

// How a definition session ended its edit session.
enum DefinitionCloseAction : std::int32_t {
    kDefinitionSave,
    kDefinitionCancel,
    kDefinitionRename,
    kDefinitionCloseActionCount
};

// The figures of one set: every kind of operation, and what some kinds add beyond their
// count and time.
struct StatisticsSet {
    OperationStats kinds[kLoadKindCount];
    std::uint32_t symbols = 0;  // summed symbol counts of the closed diagrams
    // The definition closes again, by the action they took.
    OperationStats closeActions[kDefinitionCloseActionCount];
    // Closes for which the host found no edit session, or could not write the change; only
    // the run's totals write it.
    std::uint32_t definitionUnavailable = 0;

    OperationStats& operator[](LoadKind kind) { return kinds[kind]; }
    const OperationStats& operator[](LoadKind kind) const { return kinds[kind]; }
};

// The three sets of a run.
struct StatisticsSets {
    // The whole run, written by the stop.
    StatisticsSet run;
    // The reporting interval: each kind's figures are written and cleared by that kind's
    // session 0 at every reporting second.
    StatisticsSet report;
    // The logging interval: written and cleared by the statistics row, which writes of the
    // close actions their counts only, and nothing of FK propagation or of the unavailable
    // count.
    StatisticsSet log;
};

// The name of a kind as the run's lines write it.
const char* LoadKindName(LoadKind kind);

// Every recording feeds all three sets. An operation done: 1 to its kind's count and its
// elapsed milliseconds to the kind's time, and the time to the run's figures.
void RecordOperation(LoadRun& run, LoadKind kind, std::uint32_t elapsedMs);
// What a diagram close adds beside RecordOperation: the diagram's symbol count.
void RecordClosedSymbols(StatisticsSets& sets, std::uint32_t symbolCount);
// What a definition close adds beside RecordOperation: its action, counted and timed.
void RecordCloseAction(StatisticsSets& sets, DefinitionCloseAction action,
                       std::uint32_t elapsedMs);
void CountDefinitionUnavailable(StatisticsSets& sets);

// Clears all three sets, as every start does.
void ClearStatistics(StatisticsSets& sets);

// Thousandths of a percent: time (ms) x 100 / period (s), truncated.
std::uint32_t Utilization(std::uint32_t timeMs, std::int32_t periodSeconds);
// The average time of an operation: time / count, or the time itself when the count is 0.
std::uint32_t AverageMs(std::uint32_t timeMs, std::uint32_t count);
// Two operation kinds taken together.
OperationStats SumOf(const OperationStats& a, const OperationStats& b);

// The store's cumulative performance counters, in the order the store delivers them.
struct PerfCounters {
    std::uint32_t openCount = 0;
    std::uint32_t openTimeMs = 0;
    std::uint32_t ioTimeMs = 0;
    std::uint32_t lockCount = 0;
    std::uint32_t lockTimeMs = 0;
    std::uint32_t waitCount = 0;
    std::uint32_t waitTimeMs = 0;
};

// A fresh reading of the counters of the run's encyclopedia.
PerfCounters ReadPerfCounters(ControlBlock* cb);
// What the counters grew by since the baseline.
PerfCounters PerfGrowth(const PerfCounters& fresh, const PerfCounters& baseline);
