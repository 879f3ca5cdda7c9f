/*
 * Turns the figures gathered since the last row into one comma-separated row of the statistics
 * file. WriteIntervalStatistics decides whether a row is due, and WriteDataRow then calls the
 * piece writers in column order, because each piece is appended straight to the file. The
 * operation figures in run.stats.log are set back to zero once the pieces that need them are
 * written. The store's counters are not reset: a baseline kept in the run state moves on instead.
 */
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
#include "loadgen/run/load_run.h"

namespace {

// A data row is written in twelve pieces, the header row's groups of columns: each is
// formatted into one report-sized buffer and written at once.
using Piece = char[kReportTextSize];

// The line end is the same message that closes a data row, so header and data rows end alike.
void WriteHeaderRow(const LoadGenRunState& state) {
    WriteStatisticsText(state, kStatisticsHeaderRow);
    WriteStatisticsText(state, MessageText(kMsgLineEnd));
}

// Count, time, utilization and average of one kind, as pieces 3, 4, 7 and 10 write them.
void WriteTimedUtilized(const LoadGenRunState& state, const OperationStats& stats,
                        std::int32_t logging) {
    // Utilization is in thousandths of a percent and the average in milliseconds, so for both the
    // quotient by 1000 is the whole part and the remainder the three decimals: 12345 prints as
    // 12.345.
    const std::uint32_t utilization = Utilization(stats.timeMs, logging);
    const std::uint32_t average = AverageMs(stats.timeMs, stats.count);
    Piece piece;
    // wsprintfA has no floating-point formats, hence the split into two integers. The precision in
    // %3.3u keeps leading zeros: 1005 ms gives "1.005", where a plain %u would give "1.5".
    wsprintfA(piece, "%u,%u.%3.3u,%u.%3.3u%%,%u.%3.3u,", stats.count, stats.timeMs / 1000,
              stats.timeMs % 1000, utilization / 1000, utilization % 1000, average / 1000,
              average % 1000);
    WriteStatisticsText(state, piece);
}

// Count, time and average of one kind, as pieces 5, 6, 8 and 9 begin.
void FormatTimedAverage(Piece& piece, const OperationStats& stats) {
    // Four operations taking 6020 ms give "4,6.020,1.505,". The piece is only formatted here; the
    // caller writes it, and the trailing comma leaves the row open for the next one.
    const std::uint32_t average = AverageMs(stats.timeMs, stats.count);
    wsprintfA(piece, "%u,%u.%3.3u,%u.%3.3u,", stats.count, stats.timeMs / 1000,
              stats.timeMs % 1000, average / 1000, average % 1000);
}

// Pieces 1 and 2: the time, the load clock, the operations of the interval and what the
// store's counters grew by; the baseline then moves on to this reading.
void WriteOperationsAndStore(LoadRun& run, std::int32_t logging) {
    const LoadGenRunState& state = run.state;
    const StatisticsSet& logStats = run.stats.log;
    // One reading serves both as the end of this interval and as the baseline of the next. A
    // second reading for the baseline would lose whatever the store did between the two.
    const PerfCounters fresh = ReadPerfCounters(run.state.controlBlock);
    const PerfCounters growth = PerfGrowth(fresh, run.state.logBaseline);
    char time[kTimeTextSize];
    TakeTimeText(time);

    // These sums must be taken before the later pieces are written, since the writers of those
    // pieces clear the same counters.
    std::uint32_t operationCount = 0;
    std::uint32_t operationTimeMs = 0;
    // Opens, closes and the browser's operations; adds, deletes and FK propagation are not
    // among the row's operations.
    for (const LoadKind kind : {kLoadDiagramOpen, kLoadDiagramClose, kLoadDefinitionOpen,
                                kLoadDefinitionClose, kLoadBrowserOpen, kLoadBrowserRefresh}) {
        operationCount += logStats[kind].count;
        operationTimeMs += logStats[kind].timeMs;
    }
    // Times are set against the logging interval, the span that one row covers.
    const std::uint32_t operationUtilization = Utilization(operationTimeMs, logging);
    const auto clock = static_cast<std::uint32_t>(run.state.clock);
    const std::uint32_t ioUtilization = Utilization(growth.ioTimeMs, logging);
    const std::uint32_t lockUtilization = Utilization(growth.lockTimeMs, logging);
    const std::uint32_t waitUtilization = Utilization(growth.waitTimeMs, logging);

    Piece piece;
    // The load clock prints as minutes and seconds without hours: 125 becomes "2:05" and 3725
    // becomes "62:05".
    wsprintfA(piece, "%s,%u:%2.2u,%u,%u.%3.3u,%u.%3.3u%%,", time, clock / 60, clock % 60,
              operationCount, operationTimeMs / 1000, operationTimeMs % 1000,
              operationUtilization / 1000, operationUtilization % 1000);
    WriteStatisticsText(state, piece);
    wsprintfA(piece, "%u,%u.%3.3u,%u.%3.3u,%u.%3.3u%%,", growth.openCount,
              growth.openTimeMs / 1000, growth.openTimeMs % 1000, growth.ioTimeMs / 1000,
              growth.ioTimeMs % 1000, ioUtilization / 1000, ioUtilization % 1000);
    WriteStatisticsText(state, piece);
    wsprintfA(piece, "%u,%u.%3.3u,%u.%3.3u%%,%u,%u.%3.3u,%u.%3.3u%%,", growth.lockCount,
              growth.lockTimeMs / 1000, growth.lockTimeMs % 1000, lockUtilization / 1000,
              lockUtilization % 1000, growth.waitCount, growth.waitTimeMs / 1000,
              growth.waitTimeMs % 1000, waitUtilization / 1000, waitUtilization % 1000);
    WriteStatisticsText(state, piece);
    // The baseline moves on even when the statistics file is not open, because the writes above
    // are then skipped without a result to test.
    run.state.logBaseline = fresh;
}

// Pieces 5 to 7: diagram opens, closes and both together.
void WriteDiagrams(LoadRun& run, std::int32_t logging) {
    const LoadGenRunState& state = run.state;
    StatisticsSet& logStats = run.stats.log;
    Piece piece;
    FormatTimedAverage(piece, logStats[kLoadDiagramOpen]);
    WriteStatisticsText(state, piece);
    FormatTimedAverage(piece, logStats[kLoadDiagramClose]);
    WriteStatisticsText(state, piece);
    // The symbol count stands alone between the closes and the combined figures, so it gets a
    // small write of its own.
    wsprintfA(piece, "%u,", logStats.symbols);
    WriteStatisticsText(state, piece);
    // The sum reads both kinds, so neither may be cleared before this call.
    WriteTimedUtilized(state, SumOf(logStats[kLoadDiagramOpen], logStats[kLoadDiagramClose]),
                       logging);
    logStats[kLoadDiagramOpen] = {};
    logStats[kLoadDiagramClose] = {};
    logStats.symbols = 0;
}

// Pieces 8 to 11: definition opens, closes, both together, and the closes' actions.
void WriteDefinitions(LoadRun& run, std::int32_t logging) {
    const LoadGenRunState& state = run.state;
    StatisticsSet& logStats = run.stats.log;
    Piece piece;
    FormatTimedAverage(piece, logStats[kLoadDefinitionOpen]);
    WriteStatisticsText(state, piece);
    FormatTimedAverage(piece, logStats[kLoadDefinitionClose]);
    WriteStatisticsText(state, piece);
    WriteTimedUtilized(state, SumOf(logStats[kLoadDefinitionOpen], logStats[kLoadDefinitionClose]),
                       logging);
    // Cleared only now, after the combined figures have used both kinds.
    logStats[kLoadDefinitionOpen] = {};
    logStats[kLoadDefinitionClose] = {};
    const OperationStats* actions = logStats.closeActions;
    // Only the counts of saves, cancels and renames go into the row; the times kept with them are
    // not reported.
    wsprintfA(piece, "%u,%u,%u,", actions[kDefinitionSave].count,
              actions[kDefinitionCancel].count, actions[kDefinitionRename].count);
    WriteStatisticsText(state, piece);
    // Clears count and time of every close action, including the times that the row leaves out.
    for (OperationStats& action : logStats.closeActions) action = {};
}

// Piece 12: adds and deletes; the row's last piece, without a trailing comma.
void WriteAddsAndDeletes(LoadRun& run) {
    StatisticsSet& logStats = run.stats.log;
    // Both names refer to the live counters, not to copies, so the clearing below must come after
    // the piece is formatted.
    const OperationStats& adds = logStats[kLoadAddDefinition];
    const OperationStats& deletes = logStats[kLoadDeleteDefinition];
    Piece piece;
    wsprintfA(piece, "%u,%u.%3.3u,%u,%u.%3.3u", adds.count, adds.timeMs / 1000, adds.timeMs % 1000,
              deletes.count, deletes.timeMs / 1000, deletes.timeMs % 1000);
    WriteStatisticsText(run.state, piece);
    logStats[kLoadAddDefinition] = {};
    logStats[kLoadDeleteDefinition] = {};
}

void WriteDataRow(LoadRun& run, std::int32_t logging) {
    StatisticsSet& logStats = run.stats.log;
    // Has to come first: it holds the leading columns, and its totals include the browser, diagram
    // and definition figures that the following steps clear.
    WriteOperationsAndStore(run, logging);
    // Each browser kind is cleared right after its piece. Refresh goes before open because that is
    // their column order.
    WriteTimedUtilized(run.state, logStats[kLoadBrowserRefresh], logging);
    logStats[kLoadBrowserRefresh] = {};
    WriteTimedUtilized(run.state, logStats[kLoadBrowserOpen], logging);
    logStats[kLoadBrowserOpen] = {};
    WriteDiagrams(run, logging);
    WriteDefinitions(run, logging);
    WriteAddsAndDeletes(run);
    // The last piece has no trailing comma, so the line end closes the row here.
    WriteStatisticsText(run.state, MessageText(kMsgLineEnd));
}

}  // namespace

int WriteIntervalStatistics(LoadRun& run, int header) {
    // A header is written whatever the clock says, so it also works before the first second is
    // served.
    if (header != 0) {
        WriteHeaderRow(run.state);
        return 1;
    }
    const std::int32_t clock = run.state.clock;
    const std::int32_t logging = run.settings.general.logging;
    // The first test is needed because 0 is a multiple of every interval and would give an empty
    // row at the start; it also turns away the -1 of a run at its start gate. With Logging 60,
    // rows come at 60, 120 and so on, while 90 returns 0 and leaves the figures to add up. Logging
    // is a divisor here and must not be 0.
    if (clock <= 0 || clock % logging != 0) return 0;
    WriteDataRow(run, logging);
    return 1;
}
