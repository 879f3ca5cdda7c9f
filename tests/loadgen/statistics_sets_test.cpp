// What each operation feeds into the run's, the reporting interval's and the logging
// interval's statistics, and what a start clears.
#include <gtest/gtest.h>

#include "loadgen/statistics_sets.h"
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
    RecordDiagramOpen(10);
    RecordDiagramOpen(20);
    RecordDiagramClose(30, 8);
    RecordDiagramClose(40, 4);
    RecordDefinitionOpen(5);
    RecordBrowserOpen(7);
    RecordBrowserRefresh(9);
    RecordAddDefinition(11);
    RecordDeleteDefinition(13);
    RecordFkPropagation(17);
    const struct {
        const OperationStats* run;
        const OperationStats* report;
        const OperationStats* log;
        std::uint32_t count, timeMs;
        const char* what;
    } cases[] = {
        {&RunStats.diagramOpen, &ReportStats.diagramOpen, &LogStats.diagramOpen, 2, 30, "diagram open"},
        {&RunStats.diagramClose, &ReportStats.diagramClose, &LogStats.diagramClose, 2, 70, "diagram close"},
        {&RunStats.definitionOpen, &ReportStats.definitionOpen, &LogStats.definitionOpen, 1, 5, "definition open"},
        {&RunStats.browserOpen, &ReportStats.browserOpen, &LogStats.browserOpen, 1, 7, "browser open"},
        {&RunStats.browserRefresh, &ReportStats.browserRefresh, &LogStats.browserRefresh, 1, 9, "refresh"},
        {&RunStats.addDefinition, &ReportStats.addDefinition, &LogStats.addDefinition, 1, 11, "add"},
        {&RunStats.deleteDefinition, &ReportStats.deleteDefinition, &LogStats.deleteDefinition, 1, 13, "delete"},
        {&RunStats.fkPropagation, &ReportStats.fkPropagation, &LogStats.fkPropagation, 1, 17, "fk"},
    };
    for (const auto& c : cases) {
        ExpectStats(*c.run, c.count, c.timeMs, c.what);
        ExpectStats(*c.report, c.count, c.timeMs, c.what);
        ExpectStats(*c.log, c.count, c.timeMs, c.what);
    }
    EXPECT_EQ(RunStats.symbols, 12u);
    EXPECT_EQ(ReportStats.symbols, 12u);
    EXPECT_EQ(LogStats.symbols, 12u);
}

// A close counts as a close and as its action; the logging interval keeps only the action's
// count, and only the run counts unavailable edit sessions.
TEST_F(StatisticsSetsTest, ADefinitionCloseCountsItsAction) {
    RecordDefinitionClose(100, DefinitionCloseAction::kSave);
    RecordDefinitionClose(200, DefinitionCloseAction::kSave);
    RecordDefinitionClose(30, DefinitionCloseAction::kCancel);
    RecordDefinitionClose(4, DefinitionCloseAction::kRename);
    CountDefinitionUnavailable();
    for (const OperationStats* close : {&RunStats.definitionClose, &ReportStats.definitionClose,
                                        &LogStats.definitionClose}) {
        ExpectStats(*close, 4, 334, "close");
    }
    ExpectStats(RunStats.definitionSave, 2, 300, "run save");
    ExpectStats(ReportStats.definitionSave, 2, 300, "report save");
    ExpectStats(RunStats.definitionCancel, 1, 30, "run cancel");
    ExpectStats(ReportStats.definitionCancel, 1, 30, "report cancel");
    ExpectStats(RunStats.definitionRename, 1, 4, "run rename");
    ExpectStats(ReportStats.definitionRename, 1, 4, "report rename");
    EXPECT_EQ(LogStats.definitionSaves, 2u);
    EXPECT_EQ(LogStats.definitionCancels, 1u);
    EXPECT_EQ(LogStats.definitionRenames, 1u);
    EXPECT_EQ(RunStats.definitionUnavailable, 1u);

    ClearStatistics();
    ExpectStats(RunStats.definitionClose, 0, 0, "cleared");
    ExpectStats(ReportStats.definitionSave, 0, 0, "cleared");
    EXPECT_EQ(LogStats.definitionSaves, 0u);
    EXPECT_EQ(RunStats.definitionUnavailable, 0u);
}

}  // namespace
}  // namespace loadgentest
