// Reading a run's files for its report: exact percentiles from the operation lines of a run
// log, and the lines and rows that are skipped, with where, instead of failing the report.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/loadreport/interval_series.h"
#include "cli/loadreport/kind_figures.h"
#include "cli/loadreport/latency_summary.h"
#include "cli/loadreport/run_figures.h"
#include "cli/loadreport/run_log_reader.h"
#include "cli/loadreport/statistics_reader.h"
#include "cli/loadreport/terminal_summary.h"
#include "tests/cli/kivo_process.h"

namespace kivotest {
namespace {

using namespace kivocli::loadreport;

// Diagram open lines with these elapsed times (milliseconds), as a run writes them.
std::string DiagramOpenLines(const std::vector<unsigned>& timesMs) {
    std::string lines;
    for (const unsigned ms : timesMs) {
        char line[128];
        std::snprintf(line, sizeof line,
                      "10:00:00 [0] Open Diagram <101> (%u.%03u, Opens 1, 1) for 60 secs\r\n",
                      ms / 1000, ms % 1000);
        lines += line;
    }
    return lines;
}

std::vector<unsigned> Sequence(unsigned from, unsigned to) {
    std::vector<unsigned> values;
    for (unsigned v = from; v <= to; ++v) values.push_back(v);
    return values;
}

TEST(LoadReportPercentiles, NearestRankOverEveryOperationLine) {
    struct Case {
        const char* name;
        std::vector<unsigned> timesMs;  // in the order the log holds them
        LatencySummary expected;        // count, min, mean, p50, p90, p95, p99, max
    };
    const Case cases[] = {
        {"one operation", {1234}, {1, 1234, 1234, 1234, 1234, 1234, 1234, 1234}},
        {"ties share ranks", {5, 5, 5, 9, 5}, {5, 5, 5, 5, 9, 9, 9, 9}},
        {"even count takes the lower middle", {40, 10, 30, 20}, {4, 10, 25, 20, 40, 40, 40, 40}},
        {"p99 of fewer than 100 is the maximum", Sequence(1, 99), {99, 1, 50, 50, 90, 95, 99, 99}},
        {"p99 of 100 is the 99th", Sequence(1, 100), {100, 1, 50, 50, 90, 95, 99, 100}},
        {"p99 of 101 is the 100th", Sequence(1, 101), {101, 1, 51, 51, 91, 96, 100, 101}},
        {"empty kind", {}, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    KivoSandbox sandbox;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = sandbox.WriteFile("RUN.LOG", DiagramOpenLines(c.timesMs));
        RunLog log;
        SkippedInputs skipped;
        ASSERT_TRUE(ReadRunLog(path, "RUN.LOG", &log, &skipped));
        EXPECT_TRUE(skipped.empty());
        RunFigures run;
        run.hasLog = true;
        run.log = log;
        const LatencySummary s = FigureKinds(run)[KindIndex(OperationKind::kDiagramOpen)].latency;
        EXPECT_EQ(s.count, c.expected.count);
        EXPECT_EQ(s.minMs, c.expected.minMs);
        EXPECT_EQ(s.meanMs, c.expected.meanMs);
        EXPECT_EQ(s.p50Ms, c.expected.p50Ms);
        EXPECT_EQ(s.p90Ms, c.expected.p90Ms);
        EXPECT_EQ(s.p95Ms, c.expected.p95Ms);
        EXPECT_EQ(s.p99Ms, c.expected.p99Ms);
        EXPECT_EQ(s.maxMs, c.expected.maxMs);
    }
}

TEST(LoadReportPercentiles, FractionalPercentileRoundsTheRankUp) {
    const std::vector<std::uint32_t> sorted = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(NearestRankPercentile(sorted, 95000), 10u);  // rank 9.5 -> 10
    EXPECT_EQ(NearestRankPercentile(sorted, 90000), 9u);   // rank 9 exactly
    EXPECT_EQ(NearestRankPercentile(sorted, 1), 1u);       // never below rank 1
}

// The stop's lines of a run: the halt, the load duration and the store's two lines.
const std::string kStopLines =
        "10:00:02 Load Generation halted\r\n"
        "10:00:02 Load Duration: 2:01 Total Simulated Load; Time: 0.200 (missed ticks 0) "
        "Utilization: 0.165%, Operations: 12\r\n"
        "10:00:02 Encyclopedia; Open (Count: 12 Time: 0.021), I/O (Time: 0.121 Utilization: "
        "0.100%)\r\n"
        "10:00:02 Network; Lock (Count: 18, Time: 0.242 Utilization: 0.200%), Wait (Count: 0, "
        "Time: 0.000 Utilization: 0.000%)\r\n";

// Every operation line form goes to its kind; lines of the sessions that are no operation (BEGIN,
// waiting, the steps of FK propagation) are not counted, and the lines of operations that met
// another user's lock or failed count as conflicts and failures of their kind. A failed FK
// propagation is timed and counted once, however many of its steps failed.
TEST(LoadReportRunLog, EachOperationLineCountsForItsKind) {
    KivoSandbox sandbox;
    const std::string path = sandbox.WriteFile(
        "RUN.LOG",
        "10:00:00 00:00:00 2026-01-01 Product Version kivo 1.0.0\r\n"
        "10:00:00 Encyclopedia /tmp/e\r\n"
        "10:00:00 Load Generation set: Diagrams 3, Definitions 13, FKProps 1\r\n"
        "10:00:01 [0] Open Diagram <103> (0.009, Opens 1, 1) for 107 secs\r\n"
        "10:00:01 [1] Open Diagram <102> unavailable (locked)\r\n"
        "10:00:01 [0] Close Diagram <103> (0.020, Symbols 5 Dirty 3 Memo 1, Opens 1, 1) after 9 "
        "secs, next in 5 secs\r\n"
        "10:00:01 [1] Open Definition <252> (0.004, Opens 1, 1) for 52 secs\r\n"
        "10:00:01 [1] Save Definition <252> (0.024, Opens 1, 0) after 52 secs, next in 79 secs\r\n"
        "10:00:01 [2] Cancel Definition <253> (0.001, Opens 1, 0) after 5 secs, next in 7 secs\r\n"
        "10:00:01 [0] Rename Definition <254> (1.500, Opens 1, 0) after 5 secs, next in 7 secs\r\n"
        "10:00:01 [0] Browser Open (0.300), next in 200 secs\r\n"
        "10:00:01 [0] Browser Refresh (0.400), next in 200 secs\r\n"
        "10:00:01 [0] BEGIN Add Definition Table(5)\r\n"
        "10:00:01 [0] Add Definition (0.050) Definition <900> \"Table\", next in 40 secs\r\n"
        "10:00:01 [0] Delete Definition (0.060) Definition <900>, next in 40 secs\r\n"
        "10:00:01 [0] FKProp Open Diagram ddId = 101\r\n"
        "10:00:01 [0] DONE FKProp Diagram ddId = 101 (12.045), next in 39 secs\r\n"
        // Refused and failed operations.
        "10:00:01 [0] Open Diagram <301> failed (missing), next in 45 secs\r\n"
        "10:00:01 [1] Open Definition <252> unavailable (locked)\r\n"
        "10:00:01 [1] Open Definition <1001> failed (missing)\r\n"
        "10:00:01 [1] Definition <252> Save unavailable, canceled edit session\r\n"
        "10:00:01 [0] Add Definition waiting for the encyclopedia lock\r\n"
        "10:00:01 [0] Add Definition failed \"Table\" (the encyclopedia lock was not free within "
        "60 secs), next in 40 secs\r\n"
        "10:00:01 [0] Delete Definition <900> unavailable (locked), next in 40 secs\r\n"
        "10:00:01 [0] Delete Definition <901> failed (not deleted), next in 40 secs\r\n"
        "10:00:01 [0] FKProp Open Diagram failed ddId = 101, unavailable (locked?)\r\n"
        "10:00:01 [1] FKProp failed, the host gives no record 65\r\n"
        "10:00:01 [1] FKProp failed, the host gives no record 69\r\n"
        "10:00:01 [0] FKProp Close Diagram failed ddId = 101, error - 3\r\n"
        "10:00:01 [0] DONE FKProp Diagram ddId = 101 (0.002), next in 39 secs\r\n"
        "10:00:01 [1] DONE FKProp Diagram ddId = 0 (0.001), next in 39 secs\r\n" +
            kStopLines);
    RunFigures run;
    SkippedInputs skipped;
    ASSERT_TRUE(ReadRunLog(path, "RUN.LOG", &run.log, &skipped));
    run.hasLog = true;
    EXPECT_TRUE(skipped.empty());
    struct Expected {
        std::vector<std::uint32_t> timesMs;
        std::uint32_t failures;
        std::uint32_t conflicts;
    };
    const Expected expected[kOperationKindCount] = {
        {{9}, 1, 1},   {{20}, 0, 0}, {{4}, 1, 1},  {{24, 1, 1500}, 1, 0}, {{300}, 0, 0},
        {{400}, 0, 0}, {{50}, 1, 0}, {{60}, 1, 1}, {{12045, 2, 1}, 1, 1},
    };
    const RunKindFigures figures = FigureKinds(run);
    for (const OperationKindName& name : OperationKinds()) {
        const std::size_t k = KindIndex(name.kind);
        EXPECT_EQ(run.log.kinds[k].timesMs, expected[k].timesMs) << name.id;
        EXPECT_EQ(figures[k].failures, expected[k].failures) << name.id;
        EXPECT_EQ(figures[k].conflicts, expected[k].conflicts) << name.id;
    }
    EXPECT_EQ(figures[kAllKinds].latency.count, 13u);
    EXPECT_EQ(figures[kAllKinds].failures, 6u);
    EXPECT_EQ(figures[kAllKinds].conflicts, 4u);
    EXPECT_TRUE(run.log.ended);
    EXPECT_EQ(run.log.settingsLines.size(), 3u);
    EXPECT_EQ(run.log.totalsLines.size(), 3u);
    const auto utilizations = WholeRunUtilizations(run);
    ASSERT_TRUE(utilizations.has_value());
    EXPECT_TRUE(utilizations->fromTotals);
    EXPECT_EQ(utilizations->io, 100u);    // 121 ms over 121 s: 0.100%
    EXPECT_EQ(utilizations->lock, 200u);  // 242 ms over 121 s: 0.200%
}

// A run with failures writes a failures line after its totals: it is read, not skipped, the
// sum of several runs adds the failures up, and the summary shows them.
TEST(LoadReportRunLog, FailuresLineIsReadAndSummed) {
    const std::string run =
        "10:00:00 00:00:00 2026-01-01 Product Version kivo 1.0.0\r\n"
        "10:00:00 Load Generation set: Diagrams 3, Definitions 13, FKProps 1\r\n" +
        kStopLines;
    const std::string failuresLine = "Failures; Count: 3 (Diagram Open 2, FKProp 1)";
    KivoSandbox sandbox;
    const std::string failing =
        sandbox.WriteFile("A.LOG", run + "10:00:02 " + failuresLine + "\r\n");
    const std::string clean = sandbox.WriteFile("B.LOG", run);
    RunFigures a, b;
    SkippedInputs skipped;
    ASSERT_TRUE(ReadRunLog(failing, "A.LOG", &a.log, &skipped));
    ASSERT_TRUE(ReadRunLog(clean, "B.LOG", &b.log, &skipped));
    a.hasLog = b.hasLog = true;
    EXPECT_TRUE(skipped.empty());
    EXPECT_TRUE(a.log.totals.known);
    EXPECT_EQ(a.log.totals.failures, 3u);
    EXPECT_EQ(b.log.totals.failures, 0u);
    EXPECT_EQ(a.log.totalsLines.back(), failuresLine);

    const RunFigures sum = SumRunFigures("AB", {a, b});
    EXPECT_EQ(sum.log.totals.failures, 3u);
    std::ostringstream sumText;
    PrintRunSummary(sumText, sum);
    EXPECT_NE(sumText.str().find("\nFailures: 3\n"), std::string::npos) << sumText.str();
    std::ostringstream cleanText;
    PrintRunSummary(cleanText, b);
    EXPECT_EQ(cleanText.str().find("Failures"), std::string::npos) << cleanText.str();
}

// The reporting lines place every operation in its interval of the load clock, whatever the wall
// clock said (a run at full speed writes one second for all of it); the rate is over the load clock
// of the totals. Of two runs, the sum counts the users running per interval.
TEST(LoadReportRunLog, ReportingLinesPlaceOperationsOnTheLoadClock) {
    const std::string header =
        "09:00:00 00:00:00 2026-01-01 Product Version kivo 1.0.0\r\n"
        "09:00:00 Load Generation duration: 3:00, reporting interval: 1:00, logging interval: "
        "1:00, Seed: 7, Before Log: 0\r\n"
        "09:00:00 Load Generation set: Diagrams 3, Definitions 13, FKProps 1\r\n";
    const std::string marker =
        "09:00:00 1 Minute Diagram Open; Count: 2 Time: 0.003 Average: 0.001\r\n"
        "09:00:00 1 Minute Encyclopedia; Open (Count: 6 Time: 0.001), I/O (Time: 0.006 "
        "Utilization: 0.010%)\r\n";
    const std::string open = "09:00:00 [0] Open Diagram <1> (0.010, Opens 1, 1) for 9 secs\r\n";
    const std::string locked = "09:00:00 [0] Open Diagram <1> unavailable (locked)\r\n";
    KivoSandbox sandbox;
    // Three intervals: two opens, then a lock conflict, then one open; 3:00 served.
    const std::string longer = sandbox.WriteFile(
        "A.LOG", header + open + open + marker + locked + marker + open + marker +
                     "09:00:00 Load Generation halted\r\n"
                     "09:00:00 Load Duration: 3:00 Total Simulated Load; Time: 0.030 (missed ticks "
                     "0) Utilization: 0.016%, Operations: 3\r\n"
                     "09:00:00 Encyclopedia; Open (Count: 1 Time: 0.001), I/O (Time: 0.001 "
                     "Utilization: 0.000%)\r\n"
                     "09:00:00 Network; Lock (Count: 1, Time: 0.001 Utilization: 0.000%), Wait "
                     "(Count: 0, Time: 0.000 Utilization: 0.000%)\r\n");
    // One interval and a part of the next, still running.
    const std::string shorter = sandbox.WriteFile("B.LOG", header + open + marker + open);
    RunFigures a, b;
    SkippedInputs skipped;
    ASSERT_TRUE(ReadRunLog(longer, "A.LOG", &a.log, &skipped));
    ASSERT_TRUE(ReadRunLog(shorter, "B.LOG", &b.log, &skipped));
    a.hasLog = b.hasLog = true;
    const KindEvents& opens = a.log.kinds[KindIndex(OperationKind::kDiagramOpen)];
    EXPECT_EQ(a.log.reportingSeconds, 60u);
    EXPECT_EQ(opens.timeIntervals, (std::vector<std::uint32_t>{0, 0, 2}));
    EXPECT_EQ(opens.conflictIntervals, std::vector<std::uint32_t>{1});
    EXPECT_EQ(LoadSeconds(a), 180u);
    EXPECT_EQ(IntervalCount(a), 3u);
    EXPECT_EQ(FigureKinds(a)[KindIndex(OperationKind::kDiagramOpen)].rateMilli,
              16u);  // 3/180
    const std::size_t opened = KindIndex(OperationKind::kDiagramOpen);
    const std::vector<LoadInterval> intervals = SplitIntoIntervals(a);
    ASSERT_EQ(intervals.size(), 3u);
    EXPECT_EQ(intervals[0].kinds[opened].timesMs.size(), 2u);
    EXPECT_EQ(intervals[1].kinds[kAllKinds].conflicts, 1u);
    EXPECT_EQ(intervals[2].endSeconds, 180u);
    // The second after the last full interval, in which the stop closes what the sessions
    // hold, is no interval of its own.
    RunFigures stopped = a;
    stopped.log.totals.loadSeconds = 181;
    EXPECT_EQ(IntervalCount(stopped), 4u);
    ASSERT_EQ(SplitIntoIntervals(stopped).size(), 3u);
    EXPECT_EQ(SplitIntoIntervals(stopped).back().endSeconds, 181u);
    // Without totals or statistics rows, the clock is what the reporting lines tell.
    EXPECT_EQ(LoadSeconds(b), 60u);
    EXPECT_EQ(IntervalCount(b), 2u);

    const RunFigures sum = SumRunFigures("AB", {a, b});
    EXPECT_EQ(sum.activeUsers, (std::vector<std::uint32_t>{2, 2, 1}));
    EXPECT_EQ(IntervalCount(sum), 3u);
    EXPECT_EQ(sum.log.kinds[KindIndex(OperationKind::kDiagramOpen)].timesMs.size(), 5u);
}

TEST(LoadReportRunLog, ForeignCutAndUnfinishedLinesAreSkippedWithTheirNumber) {
    KivoSandbox sandbox;
    const std::string path = sandbox.WriteFile(
        "RUN.LOG",
        "10:00:00 00:00:00 2026-01-01 Product Version kivo 1.0.0\r\n"  // an earlier start
        "10:00:01 [0] Open Diagram <1> (0.500, Opens 1, 1) for 60 secs\r\n"
        "10:00:00 00:00:00 2026-01-01 Product Version kivo 1.0.0\r\n"
        "somebody else's line\r\n" +
            std::string(5000, 'x') + "\r\n" +
            "10:00:01 [0] Open Diagram <1> (0.x09, Opens 1, 1) for 60 secs\r\n"
            "10:00:01 [0] Open Diagram <1> (0.009, Opens 1, 1) for 60 secs\r\n"
            "10:00:02 [0] Open Diagram <1> (0.0");
    RunLog log;
    SkippedInputs skipped;
    ASSERT_TRUE(ReadRunLog(path, "RUN.LOG", &log, &skipped));
    EXPECT_EQ(log.kinds[KindIndex(OperationKind::kDiagramOpen)].timesMs,
              std::vector<std::uint32_t>{9})
        << "only the last start's operation lines count";
    EXPECT_EQ(log.earlierStarts, 1u);
    EXPECT_FALSE(log.ended);
    ASSERT_EQ(skipped.size(), 4u);
    const unsigned lines[] = {4, 5, 6, 8};
    const char* reasons[] = {"not a line of a load run", "longer than 4096", "time cannot be read",
                             "may still be writing"};
    for (std::size_t i = 0; i < skipped.size(); ++i) {
        EXPECT_EQ(skipped[i].file, "RUN.LOG");
        EXPECT_EQ(skipped[i].line, lines[i]);
        EXPECT_NE(skipped[i].reason.find(reasons[i]), std::string::npos) << skipped[i].reason;
    }
}

// A data row of the statistics file: every column zero in its form, but the load time and
// the columns given.
std::string StatisticsRow(const char* loadTime, std::map<std::size_t, std::string> values) {
    std::vector<std::string> names;
    std::istringstream header(kStatisticsHeaderRow);
    for (std::string name; std::getline(header, name, ',');) names.push_back(name);
    std::string row = "10:01:00";
    for (std::size_t column = 1; column < names.size(); ++column) {
        const std::string& name = names[column];
        std::string field = "0";
        if (column == kColumnLoadTime) {
            field = loadTime;
        } else if (values.count(column) != 0) {
            field = values[column];
        } else if (name.find("Utilization") != std::string::npos) {
            field = "0.000%";
        } else if (name.find("Time") != std::string::npos ||
                   name.find("Average") != std::string::npos) {
            field = "0.000";
        }
        row += "," + field;
    }
    return row;
}

TEST(LoadReportStatistics, RowsThatDoNotFitTheHeaderAreSkipped) {
    const auto fill = [](const char* loadTime, const char* operationTime, const char* lockTime) {
        return StatisticsRow(loadTime,
                             {{kColumnOperationTime, operationTime}, {kColumnLockTime, lockTime}});
    };
    KivoSandbox sandbox;
    const std::string header = std::string(kStatisticsHeaderRow) + "\r\n";
    const std::string good1 = fill("1:00", "0.300", "0.030");
    const std::string good2 = fill("2:00", "0.600", "0.090");
    const std::string path =
        sandbox.WriteFile("RUN.CSV", "stray text\r\n" + header + good1 + "\r\n" +
                                         "10:02:00,2:00,3\r\n" + fill("2:00", "0.6x0", "0.090") +
                                         "\r\n" + good2 + "\r\n" + good2.substr(0, 40));
    StatisticsFile statistics;
    SkippedInputs skipped;
    ASSERT_TRUE(ReadStatisticsFile(path, "RUN.CSV", &statistics, &skipped));
    ASSERT_EQ(statistics.rows.size(), 2u);
    EXPECT_EQ(statistics.rows[1].loadSeconds, 120u);
    EXPECT_EQ(statistics.rows[1].values[kColumnOperationTime], 600u);
    ASSERT_EQ(skipped.size(), 4u);
    const unsigned lines[] = {1, 4, 5, 7};
    const char* reasons[] = {"before the header", "3 columns instead of 51",
                             "column 4 (Operation Time) holds \"0.6x0\"", "may still be writing"};
    for (std::size_t i = 0; i < skipped.size(); ++i) {
        EXPECT_EQ(skipped[i].line, lines[i]);
        EXPECT_NE(skipped[i].reason.find(reasons[i]), std::string::npos) << skipped[i].reason;
    }

    // Without a run log the utilizations come from the rows: 90 ms + 30 ms of lock over 120 s.
    RunFigures run;
    run.hasStatistics = true;
    run.statistics = statistics;
    const auto utilizations = WholeRunUtilizations(run);
    ASSERT_TRUE(utilizations.has_value());
    EXPECT_FALSE(utilizations->fromTotals);
    EXPECT_EQ(utilizations->lock, 100u);
    EXPECT_EQ(utilizations->operation, 750u);
}

// Without a run log a kind's count and mean come from the rows; FK propagation is not there.
TEST(LoadReportStatistics, AveragesFromTheRowsWithoutARunLog) {
    KivoSandbox sandbox;
    const std::string path = sandbox.WriteFile(
        "RUN.CSV", std::string(kStatisticsHeaderRow) + "\r\n" +
                       StatisticsRow("1:00", {{kColumnDiagramOpenCount, "2"},
                                              {kColumnDiagramOpenCount + 1, "0.300"}}) +
                       "\r\n" +
                       StatisticsRow("2:00", {{kColumnDiagramOpenCount, "1"},
                                              {kColumnDiagramOpenCount + 1, "0.600"}}) +
                       "\r\n");
    RunFigures run;
    SkippedInputs skipped;
    run.hasStatistics = ReadStatisticsFile(path, "RUN.CSV", &run.statistics, &skipped);
    ASSERT_TRUE(run.hasStatistics);
    EXPECT_TRUE(skipped.empty());
    const auto diagramOpen = AverageFromStatistics(run, OperationKind::kDiagramOpen);
    ASSERT_TRUE(diagramOpen.has_value());
    EXPECT_EQ(diagramOpen->count, 3u);
    EXPECT_EQ(diagramOpen->meanMs, 300u);
    EXPECT_FALSE(AverageFromStatistics(run, OperationKind::kFkProp).has_value());
}

}  // namespace
}  // namespace kivotest
