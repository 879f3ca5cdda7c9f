// What each operation feeds into the run's, the reporting interval's and the logging
// interval's statistics, and what a start clears.
#include <gtest/gtest.h>

#include "loadgen/output/statistics_sets.h"
#include "tests/loadgen/load_gen_fixture.h"

namespace loadgentest {
namespace {

void ExpectStats(const OperationStats& stats, std::uint32_t count, std::uint32_t timeMs,
                 const char* what) {
    EXPECT_EQ(stats.count, count) << what;
    EXPECT_EQ(stats.timeMs, timeMs) << what;
}

using StatisticsSetsTest = LoadGenFixture;

TEST_F(StatisticsSetsTest, EachOperationFeedsAllThreeSets) {
    RecordOperation(kLoadDiagramOpen, 10);
    RecordOperation(kLoadDiagramOpen, 20);
    RecordOperation(kLoadDiagramClose, 30);
    RecordClosedSymbols(8);
    RecordOperation(kLoadDiagramClose, 40);
    RecordClosedSymbols(4);
    RecordOperation(kLoadDefinitionOpen, 5);
    RecordOperation(kLoadBrowserOpen, 7);
    RecordOperation(kLoadBrowserRefresh, 9);
    RecordOperation(kLoadAddDefinition, 11);
    RecordOperation(kLoadDeleteDefinition, 13);
    RecordOperation(kLoadFkPropagation, 17);
    const struct {
        LoadKind kind;
        std::uint32_t count, timeMs;
        const char* what;
    } cases[] = {
        {kLoadDiagramOpen, 2, 30, "diagram open"},
        {kLoadDiagramClose, 2, 70, "diagram close"},
        {kLoadDefinitionOpen, 1, 5, "definition open"},
        {kLoadBrowserOpen, 1, 7, "browser open"},
        {kLoadBrowserRefresh, 1, 9, "refresh"},
        {kLoadAddDefinition, 1, 11, "add"},
        {kLoadDeleteDefinition, 1, 13, "delete"},
        {kLoadFkPropagation, 1, 17, "fk"},
    };
    for (const auto& c : cases) {
        ExpectStats(RunStats[c.kind], c.count, c.timeMs, c.what);
        ExpectStats(ReportStats[c.kind], c.count, c.timeMs, c.what);
        ExpectStats(LogStats[c.kind], c.count, c.timeMs, c.what);
    }
    EXPECT_EQ(RunStats.symbols, 12u);
    EXPECT_EQ(ReportStats.symbols, 12u);
    EXPECT_EQ(LogStats.symbols, 12u);
}

// A close counts as a close and as its action; the logging interval's row writes only the
// action's count, and only the run's totals write the unavailable edit sessions.
TEST_F(StatisticsSetsTest, ADefinitionCloseCountsItsAction) {
    const struct {
        std::uint32_t elapsedMs;
        DefinitionCloseAction action;
    } closes[] = {{100, kDefinitionSave}, {200, kDefinitionSave}, {30, kDefinitionCancel},
                  {4, kDefinitionRename}};
    for (const auto& close : closes) {
        RecordOperation(kLoadDefinitionClose, close.elapsedMs);
        RecordCloseAction(close.action, close.elapsedMs);
    }
    CountDefinitionUnavailable();
    for (const StatisticsSet* set : {&RunStats, &ReportStats, &LogStats}) {
        ExpectStats((*set)[kLoadDefinitionClose], 4, 334, "close");
    }
    ExpectStats(RunStats.closeActions[kDefinitionSave], 2, 300, "run save");
    ExpectStats(ReportStats.closeActions[kDefinitionSave], 2, 300, "report save");
    ExpectStats(RunStats.closeActions[kDefinitionCancel], 1, 30, "run cancel");
    ExpectStats(ReportStats.closeActions[kDefinitionCancel], 1, 30, "report cancel");
    ExpectStats(RunStats.closeActions[kDefinitionRename], 1, 4, "run rename");
    ExpectStats(ReportStats.closeActions[kDefinitionRename], 1, 4, "report rename");
    EXPECT_EQ(LogStats.closeActions[kDefinitionSave].count, 2u);
    EXPECT_EQ(LogStats.closeActions[kDefinitionCancel].count, 1u);
    EXPECT_EQ(LogStats.closeActions[kDefinitionRename].count, 1u);
    EXPECT_EQ(RunStats.definitionUnavailable, 1u);

    ClearStatistics();
    ExpectStats(RunStats[kLoadDefinitionClose], 0, 0, "cleared");
    ExpectStats(ReportStats.closeActions[kDefinitionSave], 0, 0, "cleared");
    EXPECT_EQ(LogStats.closeActions[kDefinitionSave].count, 0u);
    EXPECT_EQ(RunStats.definitionUnavailable, 0u);
}

}  // namespace
}  // namespace loadgentest
