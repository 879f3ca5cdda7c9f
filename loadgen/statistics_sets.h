// The statistics of a load run: the counts and times of the simulated operations in three
// sets (the whole run, the reporting interval, the logging interval), and the store's
// performance counters, of which only differences from a baseline are reported.
//
// All figures are unsigned 32-bit and wrap as the host's counters do. Times are milliseconds,
// written as seconds and thousandths ("%u.%3.3u" of ms / 1000 and ms % 1000).
#pragma once

#include <cstdint>

// One kind of operation: how many were done and their summed elapsed milliseconds.
struct OperationStats {
    std::uint32_t count = 0;
    std::uint32_t timeMs = 0;
};

// The whole run, written by the stop.
struct RunStatsSet {
    OperationStats diagramOpen;
    OperationStats diagramClose;
    std::uint32_t symbols = 0;  // summed symbol counts of the closed diagrams
    OperationStats definitionOpen;
    OperationStats definitionClose;
    OperationStats definitionSave;
    OperationStats definitionCancel;
    OperationStats definitionRename;
    std::uint32_t definitionUnavailable = 0;
    OperationStats browserOpen;
    OperationStats browserRefresh;
    OperationStats addDefinition;
    OperationStats deleteDefinition;
    OperationStats fkPropagation;
};

// The reporting interval: each kind's members are written and cleared by that kind's
// session 0 at every reporting second.
struct ReportStatsSet {
    OperationStats diagramOpen;
    OperationStats diagramClose;
    std::uint32_t symbols = 0;
    OperationStats definitionOpen;
    OperationStats definitionClose;
    OperationStats definitionSave;
    OperationStats definitionCancel;
    OperationStats definitionRename;
    OperationStats browserOpen;
    OperationStats browserRefresh;
    OperationStats addDefinition;
    OperationStats deleteDefinition;
    OperationStats fkPropagation;
};

// The logging interval: written and cleared by the statistics row. Of the definition closes'
// actions only the counts are kept; FK propagation is kept but written into no row.
struct LogStatsSet {
    OperationStats diagramOpen;
    OperationStats diagramClose;
    std::uint32_t symbols = 0;
    OperationStats definitionOpen;
    OperationStats definitionClose;
    std::uint32_t definitionSaves = 0;
    std::uint32_t definitionCancels = 0;
    std::uint32_t definitionRenames = 0;
    OperationStats browserOpen;
    OperationStats browserRefresh;
    OperationStats addDefinition;
    OperationStats deleteDefinition;
    OperationStats fkPropagation;
};

extern RunStatsSet RunStats;
extern ReportStatsSet ReportStats;
extern LogStatsSet LogStats;

// How a definition session ended its edit session.
enum class DefinitionCloseAction { kSave, kCancel, kRename };

// Each operation feeds all three sets: 1 to the count, its elapsed milliseconds to the time.
void RecordDiagramOpen(std::uint32_t elapsedMs);
void RecordDiagramClose(std::uint32_t elapsedMs, std::uint32_t symbolCount);
void RecordDefinitionOpen(std::uint32_t elapsedMs);
// The close and the chosen action; the logging interval counts the action only.
void RecordDefinitionClose(std::uint32_t elapsedMs, DefinitionCloseAction action);
void CountDefinitionUnavailable();
void RecordBrowserOpen(std::uint32_t elapsedMs);
void RecordBrowserRefresh(std::uint32_t elapsedMs);
void RecordAddDefinition(std::uint32_t elapsedMs);
void RecordDeleteDefinition(std::uint32_t elapsedMs);
void RecordFkPropagation(std::uint32_t elapsedMs);

// Clears all three sets, as every start does.
void ClearStatistics();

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
PerfCounters ReadPerfCounters();
// What the counters grew by since the baseline.
PerfCounters PerfGrowth(const PerfCounters& fresh, const PerfCounters& baseline);
