#include "loadgen/output/interval_statistics.h"

#include <cstdint>
#include <initializer_list>

#include "frame/host/win32.h"
#include "frame/kivoverify.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "loadgen/output/run_log.h"
#include "loadgen/output/statistics_sets.h"
#include "loadgen/output/time_text.h"
#include "loadgen/run/load_gen_state.h"
#include "loadgen/settings/load_gen_settings.h"

namespace {

// A data row is written in twelve pieces, the header row's groups of columns: each is
// formatted into one report-sized buffer and written at once.
using Piece = char[kReportTextSize];

void WriteHeaderRow() {
    WriteStatisticsText(kStatisticsHeaderRow);
    WriteStatisticsText(MessageText(kMsgLineEnd));
}

// Count, time, utilization and average of one kind, as pieces 3, 4, 7 and 10 write them.
void WriteTimedUtilized(const OperationStats& stats, std::int32_t logging) {
    const std::uint32_t utilization = Utilization(stats.timeMs, logging);
    const std::uint32_t average = AverageMs(stats.timeMs, stats.count);
    Piece piece;
    wsprintfA(piece, "%u,%u.%3.3u,%u.%3.3u%%,%u.%3.3u,", stats.count, stats.timeMs / 1000,
              stats.timeMs % 1000, utilization / 1000, utilization % 1000, average / 1000,
              average % 1000);
    WriteStatisticsText(piece);
}

// Count, time and average of one kind, as pieces 5, 6, 8 and 9 begin.
void FormatTimedAverage(Piece& piece, const OperationStats& stats) {
    const std::uint32_t average = AverageMs(stats.timeMs, stats.count);
    wsprintfA(piece, "%u,%u.%3.3u,%u.%3.3u,", stats.count, stats.timeMs / 1000,
              stats.timeMs % 1000, average / 1000, average % 1000);
}

// Pieces 1 and 2: the time, the load clock, the operations of the interval and what the
// store's counters grew by; the baseline then moves on to this reading.
void WriteOperationsAndStore(std::int32_t logging) {
    const PerfCounters fresh = ReadPerfCounters();
    const PerfCounters growth = PerfGrowth(fresh, LoadGenState.logBaseline);
    char time[kTimeTextSize];
    TakeTimeText(time);

    std::uint32_t operationCount = 0;
    std::uint32_t operationTimeMs = 0;
    // Opens, closes and the browser's operations; adds, deletes and FK propagation are not
    // among the row's operations.
    for (const LoadKind kind : {kLoadDiagramOpen, kLoadDiagramClose, kLoadDefinitionOpen,
                                kLoadDefinitionClose, kLoadBrowserOpen, kLoadBrowserRefresh}) {
        operationCount += LogStats[kind].count;
        operationTimeMs += LogStats[kind].timeMs;
    }
    const std::uint32_t operationUtilization = Utilization(operationTimeMs, logging);
    const auto clock = static_cast<std::uint32_t>(LoadGenState.clock);
    const std::uint32_t ioUtilization = Utilization(growth.ioTimeMs, logging);
    const std::uint32_t lockUtilization = Utilization(growth.lockTimeMs, logging);
    const std::uint32_t waitUtilization = Utilization(growth.waitTimeMs, logging);

    Piece piece;
    wsprintfA(piece, "%s,%u:%2.2u,%u,%u.%3.3u,%u.%3.3u%%,", time, clock / 60, clock % 60,
              operationCount, operationTimeMs / 1000, operationTimeMs % 1000,
              operationUtilization / 1000, operationUtilization % 1000);
    WriteStatisticsText(piece);
    wsprintfA(piece, "%u,%u.%3.3u,%u.%3.3u,%u.%3.3u%%,", growth.openCount,
              growth.openTimeMs / 1000, growth.openTimeMs % 1000, growth.ioTimeMs / 1000,
              growth.ioTimeMs % 1000, ioUtilization / 1000, ioUtilization % 1000);
    WriteStatisticsText(piece);
    wsprintfA(piece, "%u,%u.%3.3u,%u.%3.3u%%,%u,%u.%3.3u,%u.%3.3u%%,", growth.lockCount,
              growth.lockTimeMs / 1000, growth.lockTimeMs % 1000, lockUtilization / 1000,
              lockUtilization % 1000, growth.waitCount, growth.waitTimeMs / 1000,
              growth.waitTimeMs % 1000, waitUtilization / 1000, waitUtilization % 1000);
    WriteStatisticsText(piece);
    LoadGenState.logBaseline = fresh;
}

// Pieces 5 to 7: diagram opens, closes and both together.
void WriteDiagrams(std::int32_t logging) {
    Piece piece;
    FormatTimedAverage(piece, LogStats[kLoadDiagramOpen]);
    WriteStatisticsText(piece);
    FormatTimedAverage(piece, LogStats[kLoadDiagramClose]);
    WriteStatisticsText(piece);
    wsprintfA(piece, "%u,", LogStats.symbols);
    WriteStatisticsText(piece);
    WriteTimedUtilized(SumOf(LogStats[kLoadDiagramOpen], LogStats[kLoadDiagramClose]), logging);
    LogStats[kLoadDiagramOpen] = {};
    LogStats[kLoadDiagramClose] = {};
    LogStats.symbols = 0;
}

// Pieces 8 to 11: definition opens, closes, both together, and the closes' actions.
void WriteDefinitions(std::int32_t logging) {
    Piece piece;
    FormatTimedAverage(piece, LogStats[kLoadDefinitionOpen]);
    WriteStatisticsText(piece);
    FormatTimedAverage(piece, LogStats[kLoadDefinitionClose]);
    WriteStatisticsText(piece);
    WriteTimedUtilized(SumOf(LogStats[kLoadDefinitionOpen], LogStats[kLoadDefinitionClose]),
                       logging);
    LogStats[kLoadDefinitionOpen] = {};
    LogStats[kLoadDefinitionClose] = {};
    const OperationStats* actions = LogStats.closeActions;
    wsprintfA(piece, "%u,%u,%u,", actions[kDefinitionSave].count,
              actions[kDefinitionCancel].count, actions[kDefinitionRename].count);
    WriteStatisticsText(piece);
    for (OperationStats& action : LogStats.closeActions) action = {};
}

// Piece 12: adds and deletes; the row's last piece, without a trailing comma.
void WriteAddsAndDeletes() {
    const OperationStats& adds = LogStats[kLoadAddDefinition];
    const OperationStats& deletes = LogStats[kLoadDeleteDefinition];
    Piece piece;
    wsprintfA(piece, "%u,%u.%3.3u,%u,%u.%3.3u", adds.count, adds.timeMs / 1000, adds.timeMs % 1000,
              deletes.count, deletes.timeMs / 1000, deletes.timeMs % 1000);
    WriteStatisticsText(piece);
    LogStats[kLoadAddDefinition] = {};
    LogStats[kLoadDeleteDefinition] = {};
}

void WriteDataRow(std::int32_t logging) {
    WriteOperationsAndStore(logging);
    WriteTimedUtilized(LogStats[kLoadBrowserRefresh], logging);
    LogStats[kLoadBrowserRefresh] = {};
    WriteTimedUtilized(LogStats[kLoadBrowserOpen], logging);
    LogStats[kLoadBrowserOpen] = {};
    WriteDiagrams(logging);
    WriteDefinitions(logging);
    WriteAddsAndDeletes();
    WriteStatisticsText(MessageText(kMsgLineEnd));
}

}  // namespace

int WriteIntervalStatistics(int header) {
    if (header != 0) {
        WriteHeaderRow();
        return 1;
    }
    const std::int32_t clock = LoadGenState.clock;
    const std::int32_t logging = LoadGenSettings.general.logging;
    if (clock <= 0 || clock % logging != 0) return 0;
    WriteDataRow(logging);
    return 1;
}
