// The definition session against a fake of the host's edit sessions, the generator and the
// tick count, so that every draw and every result is the test's: the close action chosen by
// percentage, the rename's new name, locked and unavailable definitions, the stop's last
// close, and the reporting lines of session 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_edit.h"
#include "frame/host/kivo_store.h"
#include "frame/host/win32.h"
#include "loadgen/output/statistics_sets.h"
#include "loadgen/run/load_gen_state.h"
#include "loadgen/run/pools.h"
#include "loadgen/run/run_figures.h"
#include "loadgen/run/session_table.h"
#include "loadgen/sessions/definition_session.h"
#include "loadgen/settings/load_gen_settings.h"
#include "tests/loadgen/load_gen_fixture.h"

namespace {

// The generator's values still to come; running out is a draw the test did not expect.
std::deque<int> gDraws;
int gUnexpectedDraws = 0;
DWORD gTicks = 0;
int gGuids = 0;
std::set<DdId> gLocked;       // opening gives 1
std::map<DdId, int> gOpenFailures;  // opening gives the store's failure result
std::set<DdId> gUnavailable;  // ending with anything but a cancel gives 0
std::vector<std::string> gHostCalls;

}  // namespace

namespace crt {
int rand() {
    if (gDraws.empty()) {
        ++gUnexpectedDraws;
        return 0;
    }
    const int value = gDraws.front();
    gDraws.pop_front();
    return value;
}
}  // namespace crt

// Every call takes 5 ms: an operation's elapsed time is 6 ms.
KIVO_HOST_API DWORD GetTickCount(void) { return gTicks += 5; }

KIVO_HOST_API int bGetStringGUID(char* buffer, int size) {
    const std::string guid = "GUID-" + std::to_string(++gGuids);
    if (size <= static_cast<int>(guid.size())) return 0;
    guid.copy(buffer, guid.size());
    buffer[guid.size()] = '\0';
    return 1;
}

KIVO_HOST_API int KivoS_OpenDefinition(DdId ddId, int, KivoWindow* cell) {
    gHostCalls.push_back("open " + std::to_string(ddId) + (*cell == 0 ? "" : " cell not 0"));
    if (gOpenFailures.count(ddId) != 0) return gOpenFailures[ddId];
    return gLocked.count(ddId) != 0 ? 1 : 0;
}

KIVO_HOST_API int ExecutedIdKivoEditSession(DdId ddId, int commit, int action, const char* name) {
    gHostCalls.push_back("end " + std::to_string(ddId) + " " + std::to_string(commit) + " " +
                         std::to_string(action) + " \"" + name + "\"");
    const bool cancel = commit == 0 && action == kEditCancel;
    return !cancel && gUnavailable.count(ddId) != 0 ? 0 : 1;
}

KIVO_HOST_API int GetNameIdKivoEditSession(DdId ddId, char* buffer) {
    gHostCalls.push_back("name " + std::to_string(ddId));
    buffer[0] = '\0';
    return 1;
}

namespace loadgentest {
namespace {

using Lines = std::vector<std::string>;

constexpr DdId kPool[] = {5, 6, 7};

struct Statistics {
    std::uint32_t open, close, save, cancel, rename, unavailable;
    bool operator==(const Statistics&) const = default;
};

void PrintTo(const Statistics& s, std::ostream* out) {
    *out << "open " << s.open << " close " << s.close << " save " << s.save << " cancel "
         << s.cancel << " rename " << s.rename << " unavailable " << s.unavailable;
}

LoadKindFigures KindFigures(const LoadRun& run, LoadKind kind) {
    return FiguresOf(run).kinds[kind];
}

Statistics RunStatistics(const LoadRun& run) {
    const StatisticsSet& stats = run.stats.run;
    const OperationStats* actions = stats.closeActions;
    return {stats[kLoadDefinitionOpen].count, stats[kLoadDefinitionClose].count,
            actions[kDefinitionSave].count,   actions[kDefinitionCancel].count,
            actions[kDefinitionRename].count, stats.definitionUnavailable};
}

class DefinitionSessionTest : public LoadGenFixture {
protected:
    void SetUp() override {
        LoadGenFixture::SetUp();
        run_.settings.general.traceLog = kTraceReportWindow;
        ASSERT_TRUE(AllocatePools(run_.pools));
        for (DdId ddId : kPool) ASSERT_TRUE(AppendToPool(&run_.pools.definitions, ddId));
        gDraws.clear();
        gUnexpectedDraws = 0;
        gTicks = 0;
        gGuids = 0;
        gLocked.clear();
        gOpenFailures.clear();
        gUnavailable.clear();
        gHostCalls.clear();
        for (SessionSlot& slot : run_.sessions[kDefinitionSession]) slot = SessionSlot{};
    }

    void TearDown() override {
        EXPECT_TRUE(gDraws.empty()) << gDraws.size() << " draws left over";
        EXPECT_EQ(gUnexpectedDraws, 0);
        FreePools(run_.pools);
        LoadGenFixture::TearDown();
    }

    SessionSlot& Slot(int index) { return run_.sessions[kDefinitionSession][index]; }

    // The lines written, without the time text that begins each.
    Lines Written() const {
        Lines lines;
        for (const std::string& line : reportLines_)
            lines.push_back(line.substr(line.find(' ') + 1));
        return lines;
    }
};

// With the defaults: IntervalMin 60, IntervalMax 120 (a gap of 60 + value mod 61), DurationMin
// 30, DurationMax 90 (30 + value mod 61), SavePercent 75, CancelPercent 20.
struct SessionCase {
    const char* what;
    int fromTick;
    std::int32_t clock;
    SessionSlot before;
    std::vector<int> draws;  // the generator's values, in the order the session takes them
    std::set<DdId> locked;
    std::set<DdId> unavailable;
    Lines lines;
    std::vector<std::string> hostCalls;
    SessionSlot after;
    Statistics statistics;
};

// Session held 6 since second 100, to be closed at 140; closing draws the gap (5: 65 secs),
// r (value mod 100 + 1), then the holding time (10: 40 secs) of the next open at 205.
const SessionCase kCases[] = {
    {"r 1 saves", 1, 140, {100, 140, 6}, {5, 0, 10}, {}, {},
     {"[0] Save Definition <6> (0.006, Opens 0, 0) after 41 secs, next in 65 secs"},
     {"end 6 1 1 \"\""}, {205, 245, 0}, {0, 1, 1, 0, 0, 0}},
    {"r 75 saves", 1, 140, {100, 140, 6}, {5, 74, 10}, {}, {},
     {"[0] Save Definition <6> (0.006, Opens 0, 0) after 41 secs, next in 65 secs"},
     {"end 6 1 1 \"\""}, {205, 245, 0}, {0, 1, 1, 0, 0, 0}},
    {"r 76 cancels", 1, 140, {100, 140, 6}, {5, 75, 10}, {}, {},
     {"[0] Cancel Definition <6> (0.006, Opens 0, 0) after 41 secs, next in 65 secs"},
     {"end 6 0 0 \"\""}, {205, 245, 0}, {0, 1, 0, 1, 0, 0}},
    {"r 95 cancels", 1, 140, {100, 140, 6}, {5, 194, 10}, {}, {},
     {"[0] Cancel Definition <6> (0.006, Opens 0, 0) after 41 secs, next in 65 secs"},
     {"end 6 0 0 \"\""}, {205, 245, 0}, {0, 1, 0, 1, 0, 0}},
    // The letter 'A' + 36 mod 26 and the digit '0' + 27 mod 10 are drawn after r.
    {"r 96 renames to letter, digit, -REN- and a new GUID", 1, 140, {100, 140, 6},
     {5, 95, 36, 27, 10}, {}, {},
     {"[0] Rename Definition <6> (0.006, Opens 0, 0) after 41 secs, next in 65 secs"},
     {"name 6", "end 6 1 3 \"K7-REN-GUID-1\""}, {205, 245, 0}, {0, 1, 0, 0, 1, 0}},
    {"r 100 renames", 1, 140, {100, 140, 6}, {5, 99, 0, 9, 10}, {}, {},
     {"[0] Rename Definition <6> (0.006, Opens 0, 0) after 41 secs, next in 65 secs"},
     {"name 6", "end 6 1 3 \"A9-REN-GUID-1\""}, {205, 245, 0}, {0, 1, 0, 0, 1, 0}},
    {"an edit session found unavailable is cancelled and counted under its action", 1, 140,
     {100, 140, 6}, {5, 0, 10}, {}, {6},
     {"[0] Definition <6> Save unavailable, canceled edit session",
      "[0] Save Definition <6> (0.006, Opens 0, 0) after 41 secs, next in 65 secs"},
     {"end 6 1 1 \"\"", "end 6 0 0 \"\""}, {205, 245, 0}, {0, 1, 1, 0, 0, 1}},
    {"a session holding nothing at its close is only rescheduled", 1, 140, {100, 140, 0},
     {5, 10}, {}, {}, {}, {}, {205, 245, 0}, {0, 0, 0, 0, 0, 0}},
    // The open draws the pool index: 4 mod 3 takes the second definition.
    {"an open holds the definition drawn from the pool", 1, 205, {205, 245, 0}, {4}, {}, {},
     {"[0] Open Definition <6> (0.006, Opens 0, 0) for 41 secs"}, {"open 6"},
     {205, 245, 6}, {1, 0, 0, 0, 0, 0}},
    {"a locked definition is drawn again, each attempt with its line", 1, 205, {205, 245, 0},
     {0, 0, 2}, {5}, {},
     {"[0] Open Definition <5> unavailable (locked)",
      "[0] Open Definition <5> unavailable (locked)",
      "[0] Open Definition <7> (0.006, Opens 0, 0) for 41 secs"},
     {"open 5", "open 5", "open 7"}, {205, 245, 7}, {1, 0, 0, 0, 0, 0}},
    {"ten locked attempts leave the session holding nothing", 1, 205, {205, 245, 0},
     {0, 3, 6, 9, 12, 15, 18, 21, 24, 27}, {5}, {},
     Lines(10, "[0] Open Definition <5> unavailable (locked)"),
     std::vector<std::string>(10, "open 5"), {205, 245, 0}, {0, 0, 0, 0, 0, 0}},
    {"the stop closes what is held with a gap never used, and opens nothing", 0, 205,
     {205, 245, 6}, {5, 80}, {}, {},
     {"[0] Cancel Definition <6> (0.006, Opens 0, 0) after 41 secs, next in 65 secs"},
     {"end 6 0 0 \"\""}, {205, 245, 0}, {0, 1, 0, 1, 0, 0}},
    {"the stop with nothing held draws the gap only", 0, 140, {100, 140, 0}, {5}, {}, {}, {},
     {}, {100, 140, 0}, {0, 0, 0, 0, 0, 0}},
    {"a second that is neither the close nor the open does nothing", 1, 141, {100, 140, 6},
     {}, {}, {}, {}, {}, {100, 140, 6}, {0, 0, 0, 0, 0, 0}},
};

TEST_F(DefinitionSessionTest, ServesItsSecondAsTheSlotSays) {
    for (const SessionCase& c : kCases) {
        SCOPED_TRACE(c.what);
        reportLines_.clear();
        gHostCalls.clear();
        gGuids = 0;
        ClearStatistics(run_.stats);
        ClearRunFigures(run_.figures);
        gDraws.assign(c.draws.begin(), c.draws.end());
        gLocked = c.locked;
        gUnavailable = c.unavailable;
        run_.state.clock = c.clock;
        Slot(0) = c.before;

        RunDefinitionSession(run_, 0, c.fromTick);

        EXPECT_EQ(Written(), c.lines);
        EXPECT_EQ(gHostCalls, c.hostCalls);
        EXPECT_EQ(Slot(0).nextAction, c.after.nextAction);
        EXPECT_EQ(Slot(0).closeAt, c.after.closeAt);
        EXPECT_EQ(Slot(0).openId, c.after.openId);
        EXPECT_EQ(RunStatistics(run_), c.statistics);
        // Another user's lock is a conflict; an end the host could not do, a failure.
        const auto locked = std::count_if(c.lines.begin(), c.lines.end(), [](const auto& line) {
            return line.ends_with("unavailable (locked)");
        });
        EXPECT_EQ(KindFigures(run_, kLoadDefinitionOpen).conflicts,
                  static_cast<std::uint32_t>(locked));
        EXPECT_EQ(KindFigures(run_, kLoadDefinitionOpen).failures, 0u);
        EXPECT_EQ(KindFigures(run_, kLoadDefinitionClose).failures, c.statistics.unavailable);
        EXPECT_TRUE(gDraws.empty()) << gDraws.size() << " draws not taken";
        gDraws.clear();
    }
}

// An open that the store fails is no open: one line with the reason, nothing counted but the
// failure, no further attempt; at its close the session only reschedules and at its next
// interval it draws again.
TEST_F(DefinitionSessionTest, OpenThatTheStoreFailsIsAFailureAndTheSessionDrawsAgain) {
    struct Case {
        const char* what;
        int result;
        const char* reason;
    };
    for (const Case& c : {Case{"no such definition", kStoreMissing, "missing"},
                          Case{"no encyclopedia open", kStoreNotOpen, "store not open"},
                          Case{"the store failed", kStoreFailed, "store failed"}}) {
        SCOPED_TRACE(c.what);
        reportLines_.clear();
        gHostCalls.clear();
        ClearStatistics(run_.stats);
        ClearRunFigures(run_.figures);
        gOpenFailures = {{5, c.result}};
        run_.state.clock = 205;
        Slot(0) = {205, 245, 0};
        gDraws = {0};  // the pool's first definition
        RunDefinitionSession(run_, 0, 1);
        EXPECT_EQ(Written(), Lines{std::string("[0] Open Definition <5> failed (") + c.reason +
                                   ")"});
        EXPECT_EQ(gHostCalls, std::vector<std::string>{"open 5"});
        EXPECT_EQ(Slot(0).openId, 0u);
        EXPECT_EQ(RunStatistics(run_), (Statistics{0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(KindFigures(run_, kLoadDefinitionOpen).failures, 1u);

        run_.state.clock = 245;
        gDraws = {5, 10};  // the gap (65 secs) and the holding time (40 secs)
        RunDefinitionSession(run_, 0, 1);
        EXPECT_EQ(Written().size(), 1u) << "nothing held, nothing closed";
        EXPECT_EQ(Slot(0).nextAction, 310);
        EXPECT_EQ(Slot(0).closeAt, 350);

        run_.state.clock = 310;
        gDraws = {1};
        RunDefinitionSession(run_, 0, 1);
        EXPECT_EQ(Slot(0).openId, 6u);
        EXPECT_EQ(run_.stats.run[kLoadDefinitionOpen].count, 1u);
    }
}

TEST_F(DefinitionSessionTest, OnlySavesWhenSavePercentIsAHundred) {
    run_.settings.definition.savePercent = 100;
    run_.settings.definition.cancelPercent = 0;
    run_.state.clock = 140;
    Slot(0) = {100, 140, 6};
    gDraws = {5, 99, 10};  // r 100: no letter, digit or GUID follows
    RunDefinitionSession(run_, 0, 1);
    EXPECT_EQ(gHostCalls, (std::vector<std::string>{"end 6 1 1 \"\""}));
    EXPECT_EQ(gGuids, 0);
}

TEST_F(DefinitionSessionTest, SuccessiveRenamesGiveNewNames) {
    run_.settings.definition.savePercent = 0;
    run_.settings.definition.cancelPercent = 0;
    for (int round = 0; round < 2; ++round) {
        run_.state.clock = 140;
        Slot(0) = {100, 140, 6};
        gDraws = {5, 0, 10, 7, 10};
        RunDefinitionSession(run_, 0, 1);
    }
    EXPECT_EQ(gHostCalls, (std::vector<std::string>{"name 6", "end 6 1 3 \"K7-REN-GUID-1\"",
                                                    "name 6", "end 6 1 3 \"K7-REN-GUID-2\""}));
}

TEST_F(DefinitionSessionTest, BeforeLogAnnouncesEachCloseAndOpenAttempt) {
    run_.settings.general.beforeLog = 1;
    gLocked = {5};
    run_.state.clock = 140;
    Slot(0) = {100, 140, 6};
    gDraws = {0, 0, 10, 0, 1};  // a gap of 60: the next open is due at 200
    RunDefinitionSession(run_, 0, 1);
    run_.state.clock = 200;
    RunDefinitionSession(run_, 0, 1);
    EXPECT_EQ(Written(), (Lines{"[0] BEGIN Save Definition <6>",
                                "[0] Save Definition <6> (0.006, Opens 0, 0) after 41 secs, "
                                "next in 60 secs",
                                "[0] BEGIN Open Definition <5>",
                                "[0] Open Definition <5> unavailable (locked)",
                                "[0] BEGIN Open Definition <6>",
                                "[0] Open Definition <6> (0.006, Opens 0, 0) for 41 secs"}));
}

// Session 0 writes the reporting lines of the interval, before its own lines of the second,
// and clears the interval's definition figures; no other session and not the stop.
TEST_F(DefinitionSessionTest, SessionZeroReportsTheIntervalFirst) {
    run_.settings.general.reporting = 120;
    run_.stats.report[kLoadDefinitionOpen] = {3, 3000};
    run_.stats.report[kLoadDefinitionClose] = {2, 1500};
    run_.stats.report.closeActions[kDefinitionSave] = {1, 500};
    run_.stats.report.closeActions[kDefinitionCancel] = {1, 1000};
    run_.stats.report.closeActions[kDefinitionRename] = {0, 0};
    run_.state.clock = 240;
    Slot(0) = {200, 240, 0};
    Slot(1) = {200, 240, 7};
    gDraws = {5, 5, 0, 10, 5, 0, 10};

    RunDefinitionSession(run_, 0, 0);  // the stop reports nothing
    Slot(0) = {200, 240, 6};
    RunDefinitionSession(run_, 0, 1);
    RunDefinitionSession(run_, 1, 1);

    EXPECT_EQ(Written(),
              (Lines{"2 Minute Definition Open; Count: 3 Time: 3.000 Average: 1.000",
                     "2 Minute Definition Close; Count: 2 Time: 1.500 Average: 0.750, Save 1, "
                     "Cancel 1, Rename 0",
                     "2 Minute Definition Totals; Count: 5 Time: 4.500 Utilization: 3.750% "
                     "Average: 0.900",
                     "[0] Save Definition <6> (0.006, Opens 0, 0) after 41 secs, next in 65 secs",
                     "[1] Save Definition <7> (0.006, Opens 0, 0) after 41 secs, "
                     "next in 65 secs"}));
    EXPECT_EQ(run_.stats.report[kLoadDefinitionOpen].count, 0u);
    EXPECT_EQ(run_.stats.report[kLoadDefinitionClose].count, 2u)
        << "the two closes after the lines";
    EXPECT_EQ(run_.stats.report.closeActions[kDefinitionSave].count, 2u);
    EXPECT_EQ(run_.stats.report.closeActions[kDefinitionCancel].timeMs, 0u);
}

}  // namespace
}  // namespace loadgentest
