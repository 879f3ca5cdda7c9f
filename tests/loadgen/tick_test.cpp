// The tick that drives a run: the start gate, the stop and pause files, the seconds at which
// the reporting lines and the statistics rows appear, the end of the duration, the sessions'
// order and the halt on a failed FK propagation, missed ticks, and the totals of the stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "frame/kivoverify.h"
#include "host/design/load_generation_notice.h"
#include "host/design/status_line.h"
#include "loadgen/output/run_totals.h"
#include "loadgen/output/statistics_sets.h"
#include "loadgen/output/store_load_lines.h"
#include "loadgen/run/current_run.h"
#include "loadgen/run/run_figures.h"
#include "loadgen/run/session_operations.h"
#include "loadgen/run/timer_tick.h"
#include "loadgen/settings/load_gen_settings.h"
#include "tests/loadgen/start_fixture.h"

namespace loadgentest {
namespace {

using Lines = std::vector<std::string>;

// What the fake sessions did, in order: "<kind>:<index>" or "finish <kind>:<index>".
std::vector<std::string> gSessionCalls;
// The FK-propagation sessions' results by index; 1 for any index not listed.
std::vector<int> gFkResults;
// Called by the fake diagram session 0 in the second its slot names, to act like an
// operation that lets the host's message loop run.
void (*gInsideDiagramSession)() = nullptr;

template <int Kind>
int RecordServe(LoadRun&, int index) {
    gSessionCalls.push_back(std::to_string(Kind) + ":" + std::to_string(index));
    if (Kind == kDiagramSession && index == 0 && gInsideDiagramSession != nullptr) {
        gInsideDiagramSession();
    }
    if (Kind == kFkPropSession && index < static_cast<int>(gFkResults.size())) {
        return gFkResults[index];
    }
    return 1;
}

template <int Kind>
void RecordFinish(LoadRun&, int index) {
    gSessionCalls.push_back("finish " + std::to_string(Kind) + ":" + std::to_string(index));
}

const SessionOperationsTable kRecordingOperations = {{
    {RecordServe<0>, RecordFinish<0>}, {RecordServe<1>, RecordFinish<1>},
    {RecordServe<2>, nullptr},         {RecordServe<3>, nullptr},
    {RecordServe<4>, nullptr},         {RecordServe<5>, nullptr},
    {RecordServe<6>, nullptr},
}};

class TickTest : public StartFixture {
protected:
    void SetUp() override {
        StartFixture::SetUp();
        kivohost::ForgetLoadGenerationStop();
        kivohost::SetStatusSink([this](const std::string& text) { statusTexts_.push_back(text); });
        gSessionCalls.clear();
        gFkResults.clear();
        gInsideDiagramSession = nullptr;
        run_.operations = {};
        WriteStore(kSmallStore);
    }
    void TearDown() override {
        kivohost::SetStatusSink({});
        StartFixture::TearDown();
    }

    // Starts "run1" with its lines in the run log and these further settings.
    void StartRun(const std::string& lines) {
        WriteRunSettings("TraceLog=4\n" + lines);
        ASSERT_EQ(Start(), 1);
    }
    void Tick(int times = 1) {
        for (int i = 0; i < times; ++i) MyTimerProc(kTestWindow, 0x113, 7, 0);
    }
    void TouchControlFile(const char* name) { std::ofstream(logFolder_ + name) << "x"; }
    void RemoveControlFile(const char* name) { std::filesystem::remove(logFolder_ + name); }
    // The run log's lines that contain `part`.
    Lines RunLogLinesWith(const std::string& part) const {
        Lines found;
        for (const std::string& text : RunLogTexts()) {
            if (text.find(part) != std::string::npos) found.push_back(text);
        }
        return found;
    }
    // The statistics file's data rows: the time text left off, each from its load time on.
    Lines StatisticsRows() const {
        Lines rows;
        for (const std::string& row : SplitCrLfLines(ReadLog("run1.CSV"))) {
            if (!row.starts_with("Time,")) rows.push_back(row.substr(row.find(',') + 1));
        }
        return rows;
    }

    std::vector<std::string> statusTexts_;
};

TEST_F(TickTest, WaitFileHoldsTheRunAtItsGateAndItsRemovalStartsSecondOne) {
    TouchControlFile("wait.tmp");
    StartRun("");
    Tick(3);
    EXPECT_EQ(run_.state.clock, -1);
    const Lines waiting = RunLogLinesWith("waiting");
    ASSERT_EQ(waiting.size(), 1u) << "written once, however long the file stays";
    EXPECT_EQ(waiting[0], "Load Generation waiting on deletion of WAIT.TMP to start...");
    EXPECT_EQ(KivoStopLoadGeneration(kTestWindow), 0) << "a waiting run is not stopped";
    EXPECT_EQ(run_.state.clock, -1);

    RemoveControlFile("wait.tmp");
    Tick();
    EXPECT_EQ(run_.state.clock, 1) << "the tick that opens the gate serves second 1";
    const Lines starting = RunLogLinesWith("starting");
    ASSERT_EQ(starting.size(), 1u);
    EXPECT_EQ(starting[0], "Load Generation starting with first action in " +
                               std::to_string(run_.state.earliestAction) + " seconds");
    EXPECT_EQ(statusTexts_.back(), "0:01");
}

TEST_F(TickTest, StopFileIsFoundAtTheNextTenthSecond) {
    StartRun("");
    Tick(13);
    TouchControlFile("stop.tmp");
    Tick(7);
    EXPECT_EQ(run_.state.clock, 20) << "seconds 14 to 20 are still served";
    EXPECT_FALSE(kivohost::LoadGenerationHasStopped());
    Tick();
    EXPECT_EQ(run_.state.clock, 0);
    EXPECT_TRUE(kivohost::LoadGenerationHasStopped());
    EXPECT_EQ(RunLogLinesWith("STOP.TMP"), Lines{"Load Generation will stop, found STOP.TMP..."});
    const Lines duration = RunLogLinesWith("Load Duration");
    ASSERT_EQ(duration.size(), 1u);
    EXPECT_TRUE(duration[0].starts_with("Load Duration: 0:20 ")) << duration[0];
    RemoveControlFile("stop.tmp");
}

TEST_F(TickTest, PauseFileFreezesTheClockUntilItIsRemoved) {
    StartRun("");
    Tick(30);
    TouchControlFile("pause.tmp");
    statusTexts_.clear();
    Tick(4);
    EXPECT_EQ(run_.state.clock, 30);
    EXPECT_EQ(RunLogLinesWith("PAUSE.TMP"), Lines{"Load Generation paused, found PAUSE.TMP..."});
    EXPECT_EQ(std::count(statusTexts_.begin(), statusTexts_.end(), "Paused at 0:30"), 4);
    EXPECT_EQ(StatisticsRows().size(), 0u) << "a paused run writes no rows";

    RemoveControlFile("pause.tmp");
    Tick();
    EXPECT_EQ(run_.state.clock, 31);
    EXPECT_EQ(statusTexts_.back(), "0:31");
}

TEST_F(TickTest, PausedRunStillObeysTheStopFile) {
    StartRun("");
    Tick(10);
    TouchControlFile("pause.tmp");
    Tick(2);
    TouchControlFile("stop.tmp");
    Tick();
    EXPECT_EQ(run_.state.clock, 0);
    EXPECT_EQ(RunLogLinesWith("Load Duration")[0].substr(0, 20), "Load Duration: 0:10 ");
    RemoveControlFile("pause.tmp");
    RemoveControlFile("stop.tmp");
}

// Reporting lines every 2 seconds, a row every 4, and a run of 4 seconds: second 5 is still
// served (the run ends once the clock is beyond the duration) but writes neither.
TEST_F(TickTest, IntervalLinesAndRowsComeAtTheirSecondsUntilTheDurationIsOver) {
    StartRun("Duration=4\nReporting=120\nLogging=4\n");
    run_.settings.general.reporting = 2;  // below a minute, to keep the test short
    Tick(4);
    EXPECT_EQ(RunLogLinesWith("Minute Encyclopedia").size(), 2u);
    EXPECT_EQ(RunLogLinesWith("Minute Network").size(), 2u);
    ASSERT_EQ(StatisticsRows().size(), 1u);
    EXPECT_TRUE(StatisticsRows()[0].starts_with("0:04,0,0.000,0.000%,")) << StatisticsRows()[0];
    EXPECT_EQ(run_.state.clock, 4);

    Tick();
    EXPECT_EQ(run_.state.clock, 0);
    EXPECT_TRUE(kivohost::LoadGenerationHasStopped());
    EXPECT_EQ(RunLogLinesWith("Minute Encyclopedia").size(), 2u);
    EXPECT_EQ(StatisticsRows().size(), 1u);
    EXPECT_EQ(RunLogLinesWith("Load Duration")[0].substr(0, 20), "Load Duration: 0:05 ");
}

TEST_F(TickTest, DurationZeroRunsOn) {
    StartRun("Duration=0\n");
    Tick(25);
    EXPECT_EQ(run_.state.clock, 25);
}

// 3600 ms of I/O in a 360-second interval is 1 percent; the wait group keeps the line's form.
TEST_F(TickTest, ReportingLinesGiveTheStoreGrowthOverTheInterval) {
    StartRun("Reporting=360\n");
    const PerfCounters growth{7, 1234, 3600, 5, 180, 2, 36};
    run_.state.reportBaseline = PerfGrowth(ReadPerfCounters(run_.state.controlBlock), growth);
    WriteReportingLines(run_);
    EXPECT_EQ(RunLogLinesWith("Minute"),
              (Lines{"6 Minute Encyclopedia; Open (Count: 7 Time: 1.234), I/O (Time: 3.600 "
                     "Utilization: 1.000%)",
                     "6 Minute Network; Lock (Count: 5, Time: 0.180 Utilization: 0.050%), Wait "
                     "Count: 2, Time: 0.036 Utilization: 0.010%)"}));
    WriteReportingLines(run_);
    EXPECT_EQ(RunLogLinesWith("Minute")[2],
              "6 Minute Encyclopedia; Open (Count: 0 Time: 0.000), I/O (Time: 0.000 "
              "Utilization: 0.000%)")
        << "the baseline moved on to the reading";
}

TEST_F(TickTest, SessionsAreServedKindByKindAndEachKindInIndexOrder) {
    run_.operations = kRecordingOperations;
    StartRun("[Diagram]\nSessions=2\n[Definition]\nSessions=1\n[Browser]\nSessions=1\n"
             "[Refresh]\nSessions=1\n[AddDefinition]\nSessions=1\n[DeleteDefinition]\n"
             "Sessions=1\n[FKProp]\nSessions=2\n");
    Tick();
    EXPECT_EQ(gSessionCalls,
              (Lines{"0:0", "0:1", "1:0", "2:0", "3:0", "4:0", "5:0", "6:0", "6:1"}));
    gSessionCalls.clear();
    EXPECT_EQ(KivoStopLoadGeneration(kTestWindow), 1);
    EXPECT_EQ(gSessionCalls, (Lines{"finish 0:0", "finish 0:1", "finish 1:0"}))
        << "the stop closes what the diagram and definition sessions hold";
}

// Only the last FK-propagation session's result decides whether the run goes on.
TEST_F(TickTest, RunHaltsWhenTheLastFkPropagationOfTheSecondFails) {
    run_.operations = kRecordingOperations;
    StartRun("[FKProp]\nSessions=2\n");
    gFkResults = {0, 1};
    Tick(2);
    EXPECT_EQ(run_.state.clock, 2);
    EXPECT_TRUE(RunLogLinesWith("ERROR").empty());

    gFkResults = {1, 0};
    Tick();
    EXPECT_EQ(run_.state.clock, 0);
    EXPECT_TRUE(kivohost::LoadGenerationHasStopped());
    EXPECT_EQ(RunLogLinesWith("halted"),
              (Lines{"ERROR Load Generation halted", "Load Generation halted"}));
    // These sessions name no reason: the halt still has one.
    LoadRunFigures figures;
    LGRunFigures(&figures);
    EXPECT_EQ(figures.phase, kLoadRunHalted);
    EXPECT_STREQ(figures.haltReason, "an FK propagation failed");
}

TEST_F(TickTest, RunThatEndsAndFailsInOneSecondIsStoppedOnce) {
    run_.operations = kRecordingOperations;
    StartRun("Duration=1\n[FKProp]\nSessions=1\n");
    Tick();
    gFkResults = {0};
    Tick();
    EXPECT_EQ(run_.state.clock, 0);
    EXPECT_EQ(RunLogLinesWith("halted"), Lines{"Load Generation halted"});
}

// A session that lets the message loop run meets the next tick: it is only counted, and the
// stop reports it.
TEST_F(TickTest, TickDuringABusyTickIsCountedAsMissed) {
    run_.operations = kRecordingOperations;
    gInsideDiagramSession = [] { MyTimerProc(kTestWindow, 0x113, 7, 0); };
    StartRun("[Diagram]\nSessions=1\n");
    Tick(2);
    EXPECT_EQ(run_.state.clock, 2);
    EXPECT_EQ(run_.state.missedTicks, 2u);
    EXPECT_EQ(run_.state.tickBusy, 0);
    gInsideDiagramSession = nullptr;
    KivoStopLoadGeneration(kTestWindow);
    EXPECT_NE(RunLogLinesWith("(missed ticks 2)").size(), 0u);
}

// A nested tick that finds the stop file ends the run inside a session: the rest of the
// second is not served on the released run.
TEST_F(TickTest, RunStoppedInsideASessionServesNothingMore) {
    run_.operations = kRecordingOperations;
    StartRun("[Diagram]\nSessions=2\n[Definition]\nSessions=0\n");
    Tick(9);
    TouchControlFile("stop.tmp");
    gInsideDiagramSession = [] {
        CurrentLoadRun().state.clock = 10;  // as the nested tick sees the second being served
        MyTimerProc(kTestWindow, 0x113, 7, 0);
    };
    gSessionCalls.clear();
    Tick();
    EXPECT_EQ(run_.state.clock, 0);
    EXPECT_EQ(gSessionCalls, (Lines{"0:0", "finish 0:0", "finish 0:1"}));
    EXPECT_EQ(run_.state.tickBusy, 0);
    EXPECT_EQ(StatisticsRows().size(), 0u);
    RemoveControlFile("stop.tmp");
}

TEST_F(TickTest, StopWritesTheTotalsOfTheRunOverTheSecondsServed) {
    StartRun("");
    Tick(20);
    run_.stats.run[kLoadDiagramOpen] = {2, 1500};
    run_.stats.run[kLoadDiagramClose] = {1, 250};
    run_.stats.run.symbols = 12;
    run_.stats.run[kLoadDefinitionOpen] = {3, 30};
    run_.stats.run[kLoadDefinitionClose] = {3, 3000};
    run_.stats.run.closeActions[kDefinitionSave] = {1, 1000};
    run_.stats.run.closeActions[kDefinitionCancel] = {1, 999};
    run_.stats.run.closeActions[kDefinitionRename] = {1, 1001};
    run_.stats.run.definitionUnavailable = 4;
    run_.stats.run[kLoadBrowserRefresh] = {1, 7};
    run_.stats.run[kLoadFkPropagation] = {1, 20000};
    EXPECT_EQ(KivoStopLoadGeneration(kTestWindow), 1);

    const Lines texts = RunLogTexts();
    const auto halted = std::find(texts.begin(), texts.end(), "Load Generation halted");
    ASSERT_NE(halted, texts.end());
    const Lines totals(halted + 1, texts.end());
    const Lines expected = {
        "Diagram Open; Count: 2 Time: 1.500 Utilization: 7.500% Average: 0.750",
        "Diagram Close; Count: 1 Time: 0.250 Utilization: 1.250% Average: 0.250 Symbols 12",
        "Definition Open; Count: 3 Time: 0.030 Utilization: 0.150% Average: 0.010",
        "Definition Close; Count: 3 Time: 3.000 Utilization: 15.000% Average: 1.000, Save 1, "
        "Cancel 1, Rename 1",
        "Definition Save; Count: 1 Time: 1.000 Utilization: 5.000% Average: 1.000",
        "Definition Cancel; Count: 1 Time: 0.999 Utilization: 4.995% Average: 0.999",
        "Definition Rename; Count: 1 Time: 1.001 Utilization: 5.005% Average: 1.001",
        "Definition Unavailable Count: 4",
        "Browser Open; Count: 0 Time: 0.000 Utilization: 0.000% Average: 0.000",
        "Browser Refresh; Count: 1 Time: 0.007 Utilization: 0.035% Average: 0.007",
        "Add Definition; Count: 0 Time: 0.000 Utilization: 0.000% Average: 0.000",
        "Delete Definition; Count: 0 Time: 0.000 Utilization: 0.000% Average: 0.000",
        "FKProp; Count: 1 Time: 20.000 Utilization: 100.000% Average: 20.000",
        // Saves, cancels and renames are parts of the closes and are not added again.
        "Load Duration: 0:20 Total Simulated Load; Time: 24.787 (missed ticks 0) Utilization: "
        "123.935%, Operations: 11",
    };
    ASSERT_EQ(totals.size(), expected.size() + 2);
    EXPECT_EQ(Lines(totals.begin(), totals.begin() + expected.size()), expected);
    EXPECT_TRUE(totals[expected.size()].starts_with("Encyclopedia; Open (Count: "));
    EXPECT_TRUE(totals[expected.size() + 1].starts_with("Network; Lock (Count: "));
    EXPECT_EQ(run_.state.clock, 0);
    EXPECT_EQ(run_.state.runLogFile, HFILE_ERROR) << "closed after the totals";
    EXPECT_EQ(statusTexts_.back(), "");
    EXPECT_EQ(KivoStopLoadGeneration(kTestWindow), 0) << "nothing left to stop";
}

// The failures line follows the store lines only in a run that had failures, and names the
// kinds that failed in the order of the totals.
TEST_F(TickTest, StopWritesTheFailuresLineOnlyWhenOperationsFailed) {
    struct Case {
        const char* what;
        std::vector<LoadKind> failed;
        std::vector<LoadKind> conflicts;
        const char* line;  // null: none
    };
    const Case cases[] = {
        {"no failures", {}, {}, nullptr},
        {"lock conflicts are no failures", {}, {kLoadDiagramOpen, kLoadDeleteDefinition}, nullptr},
        {"failures of several kinds",
         {kLoadFkPropagation, kLoadDiagramOpen, kLoadDefinitionClose, kLoadDiagramOpen},
         {kLoadDiagramOpen},
         "Failures; Count: 4 (Diagram Open 2, Definition Close 1, FKProp 1)"},
        {"one kind", {kLoadAddDefinition}, {}, "Failures; Count: 1 (Add Definition 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(logFolder_ + "run1.LOG");
        StartRun("");
        Tick(3);
        for (const LoadKind kind : c.failed) CountOperationFailure(run_.figures, kind);
        for (const LoadKind kind : c.conflicts) CountLockConflict(run_.figures, kind);
        ASSERT_EQ(KivoStopLoadGeneration(kTestWindow), 1);
        const Lines texts = RunLogTexts();
        ASSERT_FALSE(texts.empty());
        if (c.line == nullptr) {
            EXPECT_TRUE(texts.back().starts_with("Network; Lock (Count: ")) << texts.back();
            EXPECT_TRUE(RunLogLinesWith("Failures").empty());
        } else {
            EXPECT_TRUE(texts[texts.size() - 2].starts_with("Network; Lock (Count: "));
            EXPECT_EQ(texts.back(), c.line);
        }
    }
}

// Utilizations of sums beyond what 32 bits hold once multiplied by 100: 13 hours of diagram
// opens over a day.
TEST_F(TickTest, TotalsGiveTheUtilizationOfMoreThanTwelveHours) {
    StartRun("");
    constexpr std::uint32_t kThirteenHoursMs = 13u * 3600u * 1000u;
    run_.stats.run[kLoadDiagramOpen] = {1000, kThirteenHoursMs};
    char time[kTimeTextSize] = "12:00:00";
    WriteRunTotals(run_, time, 86400);
    EXPECT_EQ(RunLogLinesWith("Diagram Open;"),
              Lines{"Diagram Open; Count: 1000 Time: 46800.000 Utilization: 54.166% Average: "
                    "46.800"});
    EXPECT_EQ(RunLogLinesWith("Load Duration"),
              Lines{"Load Duration: 1440:00 Total Simulated Load; Time: 46800.000 (missed ticks "
                    "0) Utilization: 54.166%, Operations: 1000"});
}

// A log folder that goes away after the start takes the marker files with it: the run finds
// none, and runs its course.
TEST_F(TickTest, RunWhoseLogFolderGoesAwayRunsUntilItsDuration) {
    const std::string going = folder_.Path("going");
    std::filesystem::create_directory(going);
    WriteSettings("[General]\nLogFolder=" + going + "/\nDuration=20\n");
    ASSERT_EQ(Start(), 1);
    std::filesystem::remove_all(going);
    Tick(20);
    EXPECT_EQ(run_.state.clock, 20) << "no stop file is found at second 10 or 20";
    Tick();
    EXPECT_EQ(run_.state.clock, 0);
    EXPECT_TRUE(kivohost::LoadGenerationHasStopped());
    EXPECT_FALSE(std::filesystem::exists(going));
}

TEST_F(TickTest, TickWithoutARunDoesNothing) {
    Tick();
    EXPECT_EQ(run_.state.clock, 0);
    EXPECT_TRUE(statusTexts_.empty());
}

}  // namespace
}  // namespace loadgentest
