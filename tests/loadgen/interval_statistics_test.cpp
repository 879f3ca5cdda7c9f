// The statistics file's header row and data rows, byte for byte: the utilization and average
// arithmetic, the store's counters as growth since the last row, and an interval without
// operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "loadgen/output/interval_statistics.h"
#include "loadgen/output/run_log.h"
#include "loadgen/output/statistics_sets.h"
#include "loadgen/run/load_gen_state.h"
#include "loadgen/settings/load_gen_settings.h"
#include "tests/loadgen/load_gen_fixture.h"

namespace loadgentest {
namespace {

constexpr char kHeaderRow[] =
    "Time,Load Time,Operation Count,Operation Time,Operation Utilization,Open Count,Open Time,"
    "I/O Time,I/O Utilization,Lock Count,Lock Time,Lock Utilization,Wait Count,Wait Time,"
    "Wait Utilization,Refresh Count,Refresh Time,Refresh Utilization,Refresh Average,"
    "Browser Open Count,Browser Open Time,Browser Open Utilization,Browser Open Average,"
    "Diagram Open Count,Diagram Open Time,Diagram Open Average,Diagram Close Count,"
    "Diagram Close Time,Diagram Close Average,Diagram Close Symbols,Diagram Total Count,"
    "Diagram Total Time,Diagram Total Utilization,Diagram Total Average,Definition Open Count,"
    "Definition Open Time,Definition Open Average,Definition Close Count,Definition Close Time,"
    "Definition Close Average,Definition Total Count,Definition Total Time,"
    "Definition Total Utilization,Definition Total Average,Definition Saves,Definition Cancels,"
    "Definition Renames,Definition Adds,Definition Add Time,Definition Deletes,"
    "Definition Delete Time";

class IntervalStatisticsTest : public LoadGenFixture {
protected:
    void SetUp() override {
        LoadGenFixture::SetUp();
        UseLogFolder("logs", "stats");
        run_.settings.general.logging = 60;
        OpenStatisticsFile(run_);
    }
    // The file's rows, the time text of data rows left off (up to its comma).
    std::vector<std::string> Rows() {
        CloseStatisticsFile(run_.state);
        std::vector<std::string> rows = SplitCrLfLines(ReadLog("stats.CSV"));
        for (std::string& row : rows) {
            if (row.starts_with("Time,")) continue;
            row = row.substr(row.find(','));
        }
        return rows;
    }
    // Makes the store's counters read as grown by these amounts since the logging baseline:
    // nothing in a test moves them between here and the row.
    void StoreGrewBy(const PerfCounters& growth) {
        const PerfCounters now = ReadPerfCounters(run_.state.controlBlock);
        run_.state.logBaseline = PerfGrowth(now, growth);
    }
};

TEST_F(IntervalStatisticsTest, TheHeaderRowHas51Columns) {
    EXPECT_EQ(WriteIntervalStatistics(run_, 1), 1);
    const std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], kHeaderRow);
    EXPECT_EQ(std::count(rows[0].begin(), rows[0].end(), ','), 50);
    EXPECT_TRUE(ReadLog("stats.CSV").ends_with("Definition Delete Time\r\n"));
}

TEST_F(IntervalStatisticsTest, ARowGivesCountsTimesUtilizationsAndAverages) {
    run_.stats.log[kLoadDiagramOpen] = {2, 1500};
    run_.stats.log[kLoadDiagramClose] = {1, 700};
    run_.stats.log.symbols = 8;
    run_.stats.log[kLoadDefinitionOpen] = {3, 301};
    run_.stats.log[kLoadDefinitionClose] = {2, 2000};
    run_.stats.log.closeActions[kDefinitionSave].count = 1;
    run_.stats.log.closeActions[kDefinitionCancel].count = 1;
    run_.stats.log[kLoadBrowserOpen] = {1, 4000};
    run_.stats.log[kLoadAddDefinition] = {1, 250};
    run_.stats.log[kLoadDeleteDefinition] = {2, 90};
    run_.stats.log[kLoadFkPropagation] = {1, 5000};
    StoreGrewBy({5, 1234, 3600, 7, 600, 2, 61});
    run_.state.clock = 120;

    EXPECT_EQ(WriteIntervalStatistics(run_, 0), 1);
    const std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0],
              // load time; operations: 9 of 8.501 s, 8501 x 100 / 60 = 14168 thousandths
              ",2:00,9,8.501,14.168%,"
              // the store: opens, open time, I/O time and its utilization 3600 x 100 / 60
              "5,1.234,3.600,6.000%,"
              "7,0.600,1.000%,2,0.061,0.101%,"
              // refreshes: none; browser opens: one of 4 s
              "0,0.000,0.000%,0.000,"
              "1,4.000,6.666%,4.000,"
              // diagram opens, closes with their symbols, and both: 2200 / 3 = 733
              "2,1.500,0.750,"
              "1,0.700,0.700,8,"
              "3,2.200,3.666%,0.733,"
              // definition opens, closes, both (2301 / 5 = 460) and the closes' actions
              "3,0.301,0.100,"
              "2,2.000,1.000,"
              "5,2.301,3.835%,0.460,"
              "1,1,0,"
              // adds and deletes; FK propagation is in no row
              "1,0.250,2,0.090");
}

TEST_F(IntervalStatisticsTest, TheNextRowStartsFromZeroAndFromTheLastReading) {
    run_.stats.log[kLoadDiagramOpen] = {2, 1500};
    run_.stats.log[kLoadDefinitionClose] = {2, 2000};
    run_.stats.log.closeActions[kDefinitionRename].count = 3;
    run_.stats.log[kLoadBrowserRefresh] = {4, 44};
    run_.stats.log[kLoadAddDefinition] = {1, 250};
    StoreGrewBy({5, 1234, 3600, 7, 600, 2, 61});
    run_.state.clock = 60;
    EXPECT_EQ(WriteIntervalStatistics(run_, 0), 1);
    run_.state.clock = 180;
    EXPECT_EQ(WriteIntervalStatistics(run_, 0), 1);
    const std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1],
              ",3:00,0,0.000,0.000%,0,0.000,0.000,0.000%,0,0.000,0.000%,0,0.000,0.000%,"
              "0,0.000,0.000%,0.000,0,0.000,0.000%,0.000,0,0.000,0.000,0,0.000,0.000,0,"
              "0,0.000,0.000%,0.000,0,0.000,0.000,0,0.000,0.000,0,0.000,0.000%,0.000,"
              "0,0,0,0,0.000,0,0.000");
}

TEST_F(IntervalStatisticsTest, ARowIsDueOnlyAtMultiplesOfLogging) {
    run_.stats.log[kLoadDiagramOpen] = {2, 1500};
    for (const int clock : {-1, 0, 59, 61, 100}) {
        run_.state.clock = clock;
        EXPECT_EQ(WriteIntervalStatistics(run_, 0), 0) << clock;
    }
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(run_.stats.log[kLoadDiagramOpen].count, 2u) << "nothing cleared without a row";
}

}  // namespace
}  // namespace loadgentest
