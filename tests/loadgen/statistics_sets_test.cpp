// What each operation feeds into the run's, the reporting interval's and the logging
// interval's statistics, and what a start clears.
#include <gtest/gtest.h>

#include "loadgen/output/statistics_sets.h"
#include "tests/loadgen/load_gen_fixture.h"

namespace loadgentest {
namespace {

// Known elapsed times go through the recording functions into the fixture's run_, and the
// resulting counters are compared with sums worked out by hand. RecordOperation takes the whole
// run_, while closed symbols, close actions and unavailable definitions are recorded by separate
// calls on run_.stats, so a close with such a detail takes two calls. The expected values are
// absolute, so they hold only if the counters start each test at zero. This helper checks a count
// together with its total in milliseconds, and `what` names the failing case.
void ExpectStats(const OperationStats& stats, std::uint32_t count, std::uint32_t timeMs,
                 const char* what) {
    EXPECT_EQ(stats.count, count) << what;
    EXPECT_EQ(stats.timeMs, timeMs) << what;
}

using StatisticsSetsTest = LoadGenFixture;

TEST_F(StatisticsSetsTest, EachOperationFeedsAllThreeSets) {
    // Two different times tell a sum from a last value: 10 and 20 must give count 2 and 30 ms.
    RecordOperation(run_, kLoadDiagramOpen, 10);
    RecordOperation(run_, kLoadDiagramOpen, 20);
    RecordOperation(run_, kLoadDiagramClose, 30);
    // Symbols add up by number, not by call: 8 and 4 give 12, while the two closes count as 2.
    RecordClosedSymbols(run_.stats, 8);
    RecordOperation(run_, kLoadDiagramClose, 40);
    RecordClosedSymbols(run_.stats, 4);
    // Each kind from here on is recorded once with its own time, so a time booked under a wrong
    // kind shows.
    RecordOperation(run_, kLoadDefinitionOpen, 5);
    RecordOperation(run_, kLoadBrowserOpen, 7);
    RecordOperation(run_, kLoadBrowserRefresh, 9);
    RecordOperation(run_, kLoadAddDefinition, 11);
    RecordOperation(run_, kLoadDeleteDefinition, 13);
    RecordOperation(run_, kLoadFkPropagation, 17);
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
        ExpectStats(run_.stats.run[c.kind], c.count, c.timeMs, c.what);
        ExpectStats(run_.stats.report[c.kind], c.count, c.timeMs, c.what);
        ExpectStats(run_.stats.log[c.kind], c.count, c.timeMs, c.what);
    }
    EXPECT_EQ(run_.stats.run.symbols, 12u);
    EXPECT_EQ(run_.stats.report.symbols, 12u);
    EXPECT_EQ(run_.stats.log.symbols, 12u);
}

// A close counts as a close and as its action; the logging interval's row writes only the
// action's count, and only the run's totals write the unavailable edit sessions.
TEST_F(StatisticsSetsTest, ADefinitionCloseCountsItsAction) {
    // Two saves and one each of the others make the action totals differ from the close total.
    const struct {
        std::uint32_t elapsedMs;
        DefinitionCloseAction action;
    } closes[] = {{100, kDefinitionSave}, {200, kDefinitionSave}, {30, kDefinitionCancel},
                  {4, kDefinitionRename}};
    for (const auto& close : closes) {
        // The same elapsed time goes to both calls, once for the close and once for its action.
        RecordOperation(run_, kLoadDefinitionClose, close.elapsedMs);
        RecordCloseAction(run_.stats, close.action, close.elapsedMs);
    }
    CountDefinitionUnavailable(run_.stats);
    // The close total covers the actions together: 100 + 200 + 30 + 4 = 334 ms over 4 closes.
    for (const StatisticsSet* set : {&run_.stats.run, &run_.stats.report, &run_.stats.log}) {
        ExpectStats((*set)[kLoadDefinitionClose], 4, 334, "close");
    }
    ExpectStats(run_.stats.run.closeActions[kDefinitionSave], 2, 300, "run save");
    ExpectStats(run_.stats.report.closeActions[kDefinitionSave], 2, 300, "report save");
    ExpectStats(run_.stats.run.closeActions[kDefinitionCancel], 1, 30, "run cancel");
    ExpectStats(run_.stats.report.closeActions[kDefinitionCancel], 1, 30, "report cancel");
    ExpectStats(run_.stats.run.closeActions[kDefinitionRename], 1, 4, "run rename");
    ExpectStats(run_.stats.report.closeActions[kDefinitionRename], 1, 4, "report rename");
    EXPECT_EQ(run_.stats.log.closeActions[kDefinitionSave].count, 2u);
    EXPECT_EQ(run_.stats.log.closeActions[kDefinitionCancel].count, 1u);
    EXPECT_EQ(run_.stats.log.closeActions[kDefinitionRename].count, 1u);
    EXPECT_EQ(run_.stats.run.definitionUnavailable, 1u);

    // The counters checked below were nonzero until here, so their zeros come from this call; the
    // checks touch all three sets.
    ClearStatistics(run_.stats);
    ExpectStats(run_.stats.run[kLoadDefinitionClose], 0, 0, "cleared");
    ExpectStats(run_.stats.report.closeActions[kDefinitionSave], 0, 0, "cleared");
    EXPECT_EQ(run_.stats.log.closeActions[kDefinitionSave].count, 0u);
    EXPECT_EQ(run_.stats.run.definitionUnavailable, 0u);
}

}  // namespace
}  // namespace loadgentest
