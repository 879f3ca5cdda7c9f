// The start of a load run: its header, the pools the population scan fills, the schedule it
// draws, and the starts that fail or are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_store.h"
#include "frame/host/win32.h"
#include "host/design/report_window.h"
#include "loadgen/run/load_gen_state.h"
#include "loadgen/run/pools.h"
#include "loadgen/run/schedule.h"
#include "loadgen/run/session_table.h"
#include "loadgen/run/timer_tick.h"
#include "loadgen/settings/load_gen_settings.h"
#include "tests/loadgen/start_fixture.h"
#include "tests/numbered_message.h"

namespace loadgentest {
namespace {

using Lines = std::vector<std::string>;

std::vector<DdId> PoolIds(const DdIdPool& pool) {
    return std::vector<DdId>(pool.ids.get(), pool.ids.get() + pool.count);
}

// Every slot's nextAction and closeAt, kind after kind.
std::vector<std::int32_t> ScheduleSnapshot(const SessionTable& sessions) {
    std::vector<std::int32_t> values;
    for (const SessionKindSlots& kind : sessions) {
        for (const SessionSlot& slot : kind) {
            values.push_back(slot.nextAction);
            values.push_back(slot.closeAt);
        }
    }
    return values;
}

class StartTest : public StartFixture {};

TEST_F(StartTest, HeaderRecordsEverySettingAndTheCorrections) {
    WriteStore(kSmallStore);
    WriteRunSettings(
        "TraceLog=4\nSeed=7\nDuration=120\nReporting=0\n"
        "[Definition]\nRestrictedTypes=15\n[AddDefinition]\nRestrictedTypes=15\n");
    ASSERT_EQ(Start(), 1);
    const Lines texts = RunLogTexts();
    ASSERT_EQ(texts.size(), 16u);
    char version[1024] = {};
    GetKivoVersion(version, sizeof version);
    // The date, then the version.
    EXPECT_EQ(texts[0].substr(texts[0].find(' ') + 1), std::string("Product Version ") + version);
    const std::string typeName = lpGetMinorTypeName(kMajorDefinition, kDefinitionType);
    const Lines expected = {
        "Encyclopedia " + storeFolder_,
        "Load Generation duration: 2:00, reporting interval: 0:01, logging interval: 1:00, "
        "Seed: 7, Before Log: 0",
        Numbered(kMsgLoadGenSettingCorrected) + " General Reporting 0 1",
        "Diagrams; Sessions 2, Duration (Min: 60 secs, Max: 240 secs), Interval (Min: 30 secs, "
        "Max: 90 secs)",
        "Symbols; Dirty (Min: 5, Max: 15), Dirty Memo (20 percent))",
        "Definitions; Sessions 3, Duration (Min: 30 secs, Max: 90 secs), Interval (Min: 60 "
        "secs, Max: 120 secs)",
        "Definition Save Percent 75%, Cancel Percent 20%, Rename Percent 5%",
        "Definition Restricted Type 15, " + typeName,
        "Browser Open; Sessions 1, Items (Max Levels: 4, Min Nodes: 5, Max Nodes: 10), "
        "Interval (Min: 180 secs, Max: 360 secs)",
        "Browser Refresh; Sessions 1, Items (Min: 0%, Max: 100%), Interval (Min: 120 secs, "
        "Max: 300 secs)",
        "Add Definition; Sessions 1, Interval (Min: 30 secs, Max: 90 secs), Start Delay 0",
        "Delete Definition; Sessions 1, Interval (Min: 40 secs, Max: 100 secs), Start Delay "
        "300",
        "FKProp; Sessions 1, Interval (Min: 30 secs, Max: 60 secs)",
        "Add Definition Restricted Type 15, " + typeName,
        "Load Generation set: Diagrams 3, Definitions 1, FKProps 2",
    };
    EXPECT_EQ(Lines(texts.begin() + 1, texts.end()), expected);
    // The statistics file has its header row, and the run waits at its start gate.
    EXPECT_EQ(ReadLog("run1.CSV").rfind("Time,Load Time,Operation Count,", 0), 0u);
    EXPECT_EQ(run_.state.clock, -1);
}

TEST_F(StartTest, SecondStartWithTheSameNameAppendsToBothFiles) {
    WriteStore(kSmallStore);
    WriteRunSettings("TraceLog=4\n");
    ASSERT_EQ(Start(), 1);
    const std::size_t logLines = SplitCrLfLines(ReadLog("run1.LOG")).size();
    // The first run still waits at its start gate: the second start releases it first.
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(SplitCrLfLines(ReadLog("run1.LOG")).size(), 2 * logLines);
    EXPECT_EQ(SplitCrLfLines(ReadLog("run1.CSV")).size(), 2u);
}

TEST_F(StartTest, ScanFillsThePoolsByTypeAndRestriction) {
    const struct {
        const char* settings;
        std::vector<DdId> fkProps;
        std::vector<DdId> definitions;
    } cases[] = {
        // Diagrams of type 4 (or 26) enter the FK pool; definitions that may be created.
        {"", {101, 103}, {301}},
        {"[FKProp]\nRestrictedddId=103\n", {103}, {301}},
        {"[FKProp]\nRestrictedddId=102\n", {}, {301}},
        {"[FKProp]\nRestrictedType=26\n", {}, {301}},
        // A restricted list takes its own types only, even one that may not be created.
        {"[Definition]\nRestrictedTypes=1300\n", {101, 103}, {302}},
    };
    WriteStore(kSmallStore);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        WriteRunSettings(c.settings);
        ASSERT_EQ(Start(), 1);
        EXPECT_EQ(run_.state.entitiesScanned, 5);  // the symbol is not scanned
        // Every diagram, in scan order: by type, then by name.
        EXPECT_EQ(PoolIds(run_.pools.diagrams), (std::vector<DdId>{101, 103, 102}));
        EXPECT_EQ(PoolIds(run_.pools.fkProps), c.fkProps);
        EXPECT_EQ(PoolIds(run_.pools.definitions), c.definitions);
        EXPECT_EQ(run_.pools.added.pool.count, 0);
        EXPECT_EQ(run_.pools.added.addIndex, 0);
        EXPECT_EQ(run_.pools.added.deleteIndex, 0);
    }
}

TEST_F(StartTest, DrawTakesTheNextValueOfTheSeededSequence) {
    crt::srand(7);
    const int r1 = crt::rand();
    crt::rand();
    const int r3 = crt::rand();
    crt::srand(7);
    EXPECT_EQ(draw(30, 90), 30 + r1 % 61);
    EXPECT_EQ(draw(5, 5), 5);  // one value: the draw is still taken
    EXPECT_EQ(draw(0, 32767), r3);
}

TEST_F(StartTest, SameSeedDrawsTheSameScheduleInTheFixedOrder) {
    WriteStore(kSmallStore);
    WriteRunSettings("Seed=7\n");
    ASSERT_EQ(Start(), 1);
    const std::vector<std::int32_t> first = ScheduleSnapshot(run_.sessions);
    // Both draws of a diagram session before the next session's.
    crt::srand(7);
    for (int i = 0; i < 2; ++i) {
        const std::int32_t next = 30 + crt::rand() % 61 + kStartOffset;
        EXPECT_EQ(run_.sessions[kDiagramSession][i].nextAction, next);
        EXPECT_EQ(run_.sessions[kDiagramSession][i].closeAt, next + 60 + crt::rand() % 181);
    }
    std::int32_t earliest = kNoEarliestAction;
    for (int kind = 0; kind < kSessionKindCount; ++kind) {
        const int sessions = SessionCount(run_.settings, static_cast<SessionKind>(kind));
        for (int i = 0; i < sessions; ++i) {
            EXPECT_GT(run_.sessions[kind][i].nextAction, kStartOffset);
            earliest = std::min(earliest, run_.sessions[kind][i].nextAction);
        }
        // Slots beyond a kind's sessions are never drawn.
        EXPECT_EQ(run_.sessions[kind][sessions].nextAction, 0);
    }
    EXPECT_EQ(run_.state.earliestAction, earliest);
    // Delete-definition sessions wait for their start delay.
    EXPECT_GE(run_.sessions[kDeleteDefinitionSession][0].nextAction, 300 + 40 + kStartOffset);

    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(ScheduleSnapshot(run_.sessions), first);
    WriteRunSettings("Seed=8\n");
    ASSERT_EQ(Start(), 1);
    EXPECT_NE(ScheduleSnapshot(run_.sessions), first);
}

TEST_F(StartTest, OnlyKindsWithSomethingToWorkOnAreScheduled) {
    const struct {
        std::vector<StoreEntity> store;
        bool diagrams, definitions, others;
    } cases[] = {
        {{}, false, false, false},
        {{{kMajorDefinition, kDefinitionType, "Customer", 301}}, false, true, true},
        {{{kMajorDiagram, kPlainDiagramType, "Overview", 102}}, true, false, true},
        // A definition of a type that may not be created is seen, never taken.
        {{{kMajorDefinition, kUnknownDefinitionType, "Legacy", 302}}, false, false, true},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(number);
        storeFolder_ = folder_.Path("ency" + std::to_string(number++));
        WriteStore(c.store);
        WriteRunSettings("Seed=7\n");
        ASSERT_EQ(Start(), 1);
        EXPECT_EQ(run_.sessions[kDiagramSession][0].nextAction != 0, c.diagrams);
        EXPECT_EQ(run_.sessions[kDefinitionSession][0].nextAction != 0, c.definitions);
        for (int kind = kBrowserOpenSession; kind < kSessionKindCount; ++kind) {
            EXPECT_EQ(run_.sessions[kind][0].nextAction != 0, c.others) << kind;
        }
        if (!c.others) {
            EXPECT_EQ(run_.state.earliestAction, kNoEarliestAction);
        }
    }
}

// A start that cannot lock or open the encyclopedia reports why and keeps nothing.
TEST_F(StartTest, FailedStartKeepsNothing) {
    WriteStore(kSmallStore);
    ControlBlock* hostBlock = KIVODBIO_GetControlBlock();
    const std::string emptyFolder = folder_.Path("empty");
    std::filesystem::create_directories(emptyFolder);
    const struct {
        const char* what;
        bool lockHeld;
        std::string path;
        std::string error;
    } cases[] = {
        {"locked", true, storeFolder_,
         "    " + Numbered(kMsgErrorLine) + " Could not lock Encyclopedia"},
        {"not opened", false, emptyFolder,
         "    " + Numbered(kMsgErrorLine, kMsgStoreNotOpened) + " " + emptyFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ControlBlock runBlock = *hostBlock;
        std::memset(runBlock.storePath, 0, sizeof runBlock.storePath);
        c.path.copy(runBlock.storePath, c.path.size());
        if (c.lockHeld) {
            ASSERT_NE(bGetLockEncyclopediaPath_E(c.path.c_str(), 1, 1, 52, &runBlock), 0);
        }
        WriteRunSettings("TraceLog=5\nLockWait=0\n");
        reportLines_.clear();
        EXPECT_EQ(Start("run1", &runBlock), 0);
        EXPECT_NE(std::find(reportLines_.begin(), reportLines_.end(), c.error),
                  reportLines_.end());
        EXPECT_EQ(run_.state.clock, 0);
        EXPECT_EQ(run_.state.runLogFile, HFILE_ERROR);
        EXPECT_EQ(run_.state.csvFile, HFILE_ERROR);
        EXPECT_EQ(run_.pools.diagrams.ids, nullptr);
        EXPECT_FALSE(kivohost::ReportWindowOpen());
        EXPECT_EQ(KIVODBIO_GetControlBlock(), hostBlock);
        // The header was written before the scan failed; nothing after it.
        EXPECT_FALSE(ReadLog("run1.LOG").empty());
        EXPECT_EQ(ReadLog("run1.LOG").find("Load Generation set"), std::string::npos);
        // The lock is free: it can be taken (and given back) at once.
        if (c.lockHeld) bGetLockEncyclopediaPath_E(c.path.c_str(), 0, 1, 52, &runBlock);
        EXPECT_NE(bGetLockEncyclopediaPath_E(c.path.c_str(), 1, 1, 52, &runBlock), 0);
        bGetLockEncyclopediaPath_E(c.path.c_str(), 0, 1, 52, &runBlock);
        std::filesystem::remove(logFolder_ + "run1.LOG");
    }
}

TEST_F(StartTest, RunNameThatCannotNameAFileIsRefused) {
    WriteStore(kSmallStore);
    WriteRunSettings("TraceLog=4\n");
    const std::string longest(259 - logFolder_.size() - 4, 'n');
    const struct {
        std::string name;
        int result;
    } cases[] = {
        {"", 0},
        {"a/b", 0},
        {"a\\b", 0},
        {"C:run", 0},
        {"..", 0},
        {".", 0},
        {"run\x01", 0},
        {"run\t2", 0},
        {"run\x7f", 0},
        {longest + "n", 0},
        {std::string(300, 'n'), 0},
        {longest, 1},
        {"run..2", 1},
        {"...", 1},
        {"run \xe9t\xe9", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reportLines_.clear();
        ASSERT_EQ(Start(c.name.c_str()), c.result);
        if (c.result == 0) {
            EXPECT_EQ(run_.state.clock, 0);
            ASSERT_EQ(reportLines_.size(), 1u);
            EXPECT_EQ(reportLines_[0].rfind(
                          "    " + Numbered(kMsgErrorLine, kMsgRunNameRefused) + " ", 0),
                      0u);
            EXPECT_EQ(std::count_if(reportLines_[0].begin(), reportLines_[0].end(),
                                    [](char c) { return static_cast<unsigned char>(c) < 0x20 ||
                                                        c == 0x7f; }),
                      0)
                << "the name is shown on one line";
        } else {
            EXPECT_TRUE(std::filesystem::exists(logFolder_ + c.name + ".LOG"));
        }
    }
    // Nothing was created for a refused name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(logFolder_),
                            std::filesystem::directory_iterator()),
              8);
}

TEST_F(StartTest, StartWhileRunningStopsTheRunInstead) {
    WriteStore(kSmallStore);
    WriteRunSettings("");
    ASSERT_EQ(Start(), 1);
    run_.state.clock = 5;  // as the tick leaves it
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(run_.state.clock, 0);
    EXPECT_EQ(run_.pools.diagrams.ids, nullptr);
    EXPECT_EQ(run_.state.csvFile, HFILE_ERROR);
    EXPECT_EQ(run_.sessions[kDiagramSession][0].nextAction, 0);
    // The next call starts a new run.
    EXPECT_EQ(Start(), 1);
}

TEST_F(StartTest, FirstTickOpensTheGateAndTheDurationEndsTheRun) {
    WriteStore(kSmallStore);
    WriteRunSettings("Duration=3\n");
    ASSERT_EQ(Start(), 1);
    MyTimerProc(kTestWindow, 0, 7, 0);
    EXPECT_EQ(run_.state.clock, 1);
    MyTimerProc(kTestWindow, 0, 7, 0);
    EXPECT_EQ(run_.state.clock, 2);
    EXPECT_NE(run_.pools.diagrams.ids, nullptr);
    MyTimerProc(kTestWindow, 0, 7, 0);
    EXPECT_EQ(run_.state.clock, 3);
    MyTimerProc(kTestWindow, 0, 7, 0);  // the second after the duration is served, then stops
    EXPECT_EQ(run_.state.clock, 0);
    EXPECT_EQ(run_.pools.diagrams.ids, nullptr);
    EXPECT_EQ(run_.state.csvFile, HFILE_ERROR);
}

// Settings at the ends of what a file may hold: the run starts, every session's first action
// lies within the bounds the settings are kept in, and the seconds are served until the
// duration ends the run (under the sanitizers: without an overflow).
TEST_F(StartTest, ExtremeSettingsAreKeptWithinBoundsAndTheRunIsServed) {
    WriteStore(kSmallStore);
    WriteRunSettings(
        "Duration=20\nReporting=10\n"
        "[Diagram]\nIntervalMin=-2147483648\nIntervalMax=2147483647\n"
        "DurationMax=2147483647\nSymbolMin=-2147483648\nSymbolMax=2147483647\n"
        "[Definition]\nSavePercent=-2147483648\nCancelPercent=2147483647\n"
        "IntervalMax=2147483647\n"
        "[Browser]\nMaxLevel=2147483647\nOpenNodeMin=2147483647\nIntervalMin=0\n"
        "IntervalMax=0\n"
        "[AddDefinition]\nStartDelay=2147483647\n"
        "[DeleteDefinition]\nStartDelay=-2147483648\n");
    ASSERT_EQ(Start(), 1);
    constexpr std::int32_t kMonth = 31 * 24 * 3600;
    for (int kind = 0; kind < kSessionKindCount; ++kind) {
        for (int i = 0; i < SessionCount(run_.settings, static_cast<SessionKind>(kind)); ++i) {
            const SessionSlot& slot = run_.sessions[kind][i];
            EXPECT_GE(slot.nextAction, 0) << "kind " << kind;
            EXPECT_LE(slot.nextAction, 2 * kMonth + 15) << "kind " << kind;
        }
    }
    for (int tick = 0; tick < 25 && run_.state.clock != 0; ++tick) {
        MyTimerProc(kTestWindow, 0, 7, 0);
    }
    EXPECT_EQ(run_.state.clock, 0) << "ended by its duration";
}

}  // namespace
}  // namespace loadgentest
