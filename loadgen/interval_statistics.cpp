/*
 * Writes interval statistics as comma-separated text: a header row on request, otherwise a data
 * row when the load clock is at a multiple of the logging interval. A data row is written piece by
 * piece in the header's column order and closed by the line end. LogStats gathers the figures
 * between rows, and each is cleared once its columns are written. The first piece totals several
 * of those figures, so WriteOperationsAndStore must run before the writers that clear them. The
 * store's counters are not cleared but compared with LoadGenState.logBaseline.
 */
#include "loadgen/interval_statistics.h"

#include <cstdint>
#include <initializer_list>

#include "frame/host/win32.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "loadgen/load_gen_settings.h"
#include "loadgen/load_gen_state.h"
#include "loadgen/run_log.h"
#include "loadgen/statistics_sets.h"
#include "loadgen/time_text.h"

namespace {

// The twelve pieces of the header row; 51 columns in all.
constexpr const char* kHeaderPieces[] = {
    "Time,Load Time,Operation Count,Operation Time,Operation Utilization,Open Count,Open Time,"
    "I/O Time,I/O Utilization,",
    "Lock Count,Lock Time,Lock Utilization,Wait Count,Wait Time,Wait Utilization,",
    "Refresh Count,Refresh Time,Refresh Utilization,Refresh Average,",
    "Browser Open Count,Browser Open Time,Browser Open Utilization,Browser Open Average,",
    "Diagram Open Count,Diagram Open Time,Diagram Open Average,",
    "Diagram Close Count,Diagram Close Time,Diagram Close Average,Diagram Close Symbols,",
    "Diagram Total Count,Diagram Total Time,Diagram Total Utilization,Diagram Total Average,",
    "Definition Open Count,Definition Open Time,Definition Open Average,",
    "Definition Close Count,Definition Close Time,Definition Close Average,",
    "Definition Total Count,Definition Total Time,Definition Total Utilization,"
    "Definition Total Average,",
    "Definition Saves,Definition Cancels,Definition Renames,",
    "Definition Adds,Definition Add Time,Definition Deletes,Definition Delete Time",
};

// Every piece of a row is formatted into one report-sized buffer and written at once.
using Piece = char[kReportTextSize];

// The pieces bring their own commas, so they are written one after another with nothing between
// them. A column added here needs its value at the same place in WriteDataRow.
void WriteHeaderRow() {
    for (const char* piece : kHeaderPieces) WriteStatisticsText(piece);
    WriteStatisticsText(MessageText(kMsgLineEnd));
}

// Count, time, utilization and average of one kind, as pieces 3, 4, 7 and 10 write them.
void WriteTimedUtilized(const OperationStats& stats, std::int32_t logging) {
    // The format divides by 1000, so a utilization of 12345 appears as 12.345% and an average of
    // 250 ms as 0.250.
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
    // Only fills the caller's buffer; the caller writes it, and reuses the same buffer for the
    // next piece.
    const std::uint32_t average = AverageMs(stats.timeMs, stats.count);
    wsprintfA(piece, "%u,%u.%3.3u,%u.%3.3u,", stats.count, stats.timeMs / 1000,
              stats.timeMs % 1000, average / 1000, average % 1000);
}

// Pieces 1 and 2: the time, the load clock, the operations of the interval and what the
// store's counters grew by; the baseline then moves on to this reading.
void WriteOperationsAndStore(std::int32_t logging) {
    // One reading serves both the growth and the new baseline. A second reading for the baseline
    // would lose whatever the counters grew by in between.
    const PerfCounters fresh = ReadPerfCounters();
    const PerfCounters growth = PerfGrowth(fresh, LoadGenState.logBaseline);
    char time[kTimeTextSize];
    TakeTimeText(time);

    std::uint32_t operationCount = 0;
    std::uint32_t operationTimeMs = 0;
    // Adds and deletes are not part of these totals; they have their own columns at the end of the
    // row.
    for (const OperationStats* stats :
         {&LogStats.diagramOpen, &LogStats.diagramClose, &LogStats.definitionOpen,
          &LogStats.definitionClose, &LogStats.browserOpen, &LogStats.browserRefresh}) {
        operationCount += stats->count;
        operationTimeMs += stats->timeMs;
    }
    const std::uint32_t operationUtilization = Utilization(operationTimeMs, logging);
    // WriteIntervalStatistics lets only a positive clock through, so the conversion for %u keeps
    // the value.
    const auto clock = static_cast<std::uint32_t>(LoadGenState.clock);
    const std::uint32_t ioUtilization = Utilization(growth.ioTimeMs, logging);
    const std::uint32_t lockUtilization = Utilization(growth.lockTimeMs, logging);
    const std::uint32_t waitUtilization = Utilization(growth.waitTimeMs, logging);

    Piece piece;
    // The load clock appears as minutes and seconds, and the minutes do not roll over into hours:
    // 125 gives 2:05 and 3725 gives 62:05.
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
    // Moved on only after the growth has been written, so the next row starts where this one
    // ended.
    LoadGenState.logBaseline = fresh;
}

// Pieces 5 to 7: diagram opens, closes and both together.
void WriteDiagrams(std::int32_t logging) {
    Piece piece;
    FormatTimedAverage(piece, LogStats.diagramOpen);
    WriteStatisticsText(piece);
    FormatTimedAverage(piece, LogStats.diagramClose);
    WriteStatisticsText(piece);
    // The symbols column belongs to the closes and stands between their average and the diagram
    // totals.
    wsprintfA(piece, "%u,", LogStats.symbols);
    WriteStatisticsText(piece);
    // The average comes from the summed count and time, not from the two averages above. The sum
    // must be taken before both sets are cleared.
    WriteTimedUtilized(SumOf(LogStats.diagramOpen, LogStats.diagramClose), logging);
    LogStats.diagramOpen = {};
    LogStats.diagramClose = {};
    LogStats.symbols = 0;
}

// Pieces 8 to 11: definition opens, closes, both together, and the closes' actions.
void WriteDefinitions(std::int32_t logging) {
    Piece piece;
    FormatTimedAverage(piece, LogStats.definitionOpen);
    WriteStatisticsText(piece);
    FormatTimedAverage(piece, LogStats.definitionClose);
    WriteStatisticsText(piece);
    // Also needs both sets intact, so the clearing follows it.
    WriteTimedUtilized(SumOf(LogStats.definitionOpen, LogStats.definitionClose), logging);
    LogStats.definitionOpen = {};
    LogStats.definitionClose = {};
    wsprintfA(piece, "%u,%u,%u,", LogStats.definitionSaves, LogStats.definitionCancels,
              LogStats.definitionRenames);
    WriteStatisticsText(piece);
    LogStats.definitionSaves = 0;
    LogStats.definitionCancels = 0;
    LogStats.definitionRenames = 0;
}

// Piece 12: adds and deletes; the row's last piece, without a trailing comma.
void WriteAddsAndDeletes() {
    const OperationStats& adds = LogStats.addDefinition;
    const OperationStats& deletes = LogStats.deleteDefinition;
    Piece piece;
    // Both names refer to LogStats itself, so the sets may be cleared only after this. A comma at
    // the end would give the row one column more than the header.
    wsprintfA(piece, "%u,%u.%3.3u,%u,%u.%3.3u", adds.count, adds.timeMs / 1000, adds.timeMs % 1000,
              deletes.count, deletes.timeMs / 1000, deletes.timeMs % 1000);
    WriteStatisticsText(piece);
    LogStats.addDefinition = {};
    LogStats.deleteDefinition = {};
}

void WriteDataRow(std::int32_t logging) {
    WriteOperationsAndStore(logging);
    // Refresh stands before browser open because the header lists them so. Both sets were already
    // counted in the operation totals, so each can be cleared once its own columns are out.
    WriteTimedUtilized(LogStats.browserRefresh, logging);
    LogStats.browserRefresh = {};
    WriteTimedUtilized(LogStats.browserOpen, logging);
    LogStats.browserOpen = {};
    WriteDiagrams(logging);
    WriteDefinitions(logging);
    WriteAddsAndDeletes();
    WriteStatisticsText(MessageText(kMsgLineEnd));
}

}  // namespace

int WriteIntervalStatistics(int header) {
    // The header leaves the statistics and the baseline untouched, so it can be written without
    // losing figures.
    if (header != 0) {
        WriteHeaderRow();
        return 1;
    }
    const std::int32_t clock = LoadGenState.clock;
    const std::int32_t logging = LoadGenSettings.general.logging;
    // Without the first test a clock of 0 would count as a multiple and give a row at the start.
    // With logging at 30, clock 45 returns 0 and the figures go on gathering until 60. A second
    // call at the same clock would write another row, from figures just cleared.
    if (clock <= 0 || clock % logging != 0) return 0;
    WriteDataRow(logging);
    return 1;
}
