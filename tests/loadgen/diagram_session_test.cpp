// The diagram session against a fake of the host's editor: the close step's draws, changed
// symbols and memos, its line and statistics; the open step's attempts on locked diagrams;
// the dead ends; the stop's last close; and the reporting lines of session 0.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "frame/host/win32.h"
#include "loadgen/output/statistics_sets.h"
#include "loadgen/run/load_gen_state.h"
#include "loadgen/run/pools.h"
#include "loadgen/run/run_figures.h"
#include "loadgen/run/session_table.h"
#include "loadgen/sessions/diagram_editor_calls.h"
#include "loadgen/sessions/diagram_session.h"
#include "loadgen/settings/load_gen_settings.h"
#include "tests/loadgen/load_gen_fixture.h"

namespace loadgentest {
namespace {

using Lines = std::vector<std::string>;

// Fixed so that the draws recorded beforehand and the draws the session makes come from the same
// sequence. The tests compare the two rather than expecting particular random values.
constexpr unsigned kSeed = 4242;
// Must not be 0, because FakeFindWindow answers 0 for a window that is not found. FakeDirtySymbol
// compares against this value to see that the session passes on the window it was given.
constexpr KivoWindow kFakeWindow = 77;
constexpr DdId kDiagram = 101;

// Computes the figures afresh on each call, so a result taken before a session call does not
// follow later changes.
LoadKindFigures OpenFigures(const LoadRun& run) { return FiguresOf(run).kinds[kLoadDiagramOpen]; }

// The editor as the fake plays it: one diagram open at a time.
struct FakeEditor {
    int symbols = 8;
    int lockedOpens = 0;      // opens refused as locked before one succeeds; -1: every one
    bool windowLost = false;  // the open diagram's window is no longer found
    DdId savedId = 0;         // what a save reports; 0: the open diagram
    int openResult = kDiagramOpened;  // what an open that meets no lock gives
    // FakeOpen and Hold set it and FakeClose puts it back to 0, which stands for no open diagram.
    // FakeFindWindow finds a window for this id alone.
    DdId open = 0;
    Lines calls;
};
// Global because the session reaches the editor through plain function pointers, which carry no
// state of their own. SetUp replaces it, so nothing passes from one test to the next.
FakeEditor gFake;

// Records the attempt before deciding its result, so refused opens show in the calls too. Locks
// take precedence over openResult: with lockedOpens 2, two calls answer kDiagramLocked while the
// count falls to 1 and 0, and the third gives openResult. A count of -1 is not decremented and so
// refuses for good.
int FakeOpen(DdId ddId, int, int) {
    gFake.calls.push_back("open " + std::to_string(ddId));
    if (gFake.lockedOpens != 0) {
        if (gFake.lockedOpens > 0) --gFake.lockedOpens;
        return kDiagramLocked;
    }
    // A refused or failed open leaves no diagram open, so FakeFindWindow has nothing to find
    // afterwards.
    if (gFake.openResult == kDiagramOpened) gFake.open = ddId;
    return gFake.openResult;
}
KivoWindow FakeFindWindow(DdId ddId) {
    // The test for 0 matters when nothing is open: open is then 0 as well, and an id of 0 would
    // otherwise match it.
    return !gFake.windowLost && ddId == gFake.open && ddId != 0 ? kFakeWindow : 0;
}
// Number 0 asks for the symbol count and changes nothing, so it is answered without being
// recorded. Symbols are numbered from 1, and only a memo argument of exactly 1 adds " memo" to the
// recorded call.
int FakeDirtySymbol(KivoWindow* window, int n, int memo) {
    if (*window != kFakeWindow) return kEditorNotOpen;
    if (n == 0) return gFake.symbols;
    gFake.calls.push_back("dirty " + std::to_string(n) + (memo == 1 ? " memo" : ""));
    return 0;
}
// Hands the saved id back through the pointer, which is what the session compares with the id it
// holds. A savedId other than 0 makes the two differ.
int FakeSave(KivoWindow*, DdId* ddId) {
    gFake.calls.push_back("save");
    *ddId = gFake.savedId != 0 ? gFake.savedId : gFake.open;
    return 0;
}
int FakeClose(KivoWindow*) {
    gFake.calls.push_back("close");
    gFake.open = 0;
    return 0;
}

// Runs the session against the fake with settings whose minimum equals their maximum. Every drawn
// length is then known in advance, while the draw itself still takes a value of the random
// sequence that DrawsTaken can count.
class DiagramSessionTest : public LoadGenFixture {
protected:
    void SetUp() override {
        LoadGenFixture::SetUp();
        gFake = FakeEditor{};
        run_.diagramEditor = {FakeOpen, FakeFindWindow, FakeDirtySymbol, FakeSave, FakeClose};
        // Sends the session's lines to the report window, where the fixture's sink collects them
        // for Written.
        run_.settings.general.traceLog = kTraceReportWindow;
        DiagramSettings& s = run_.settings.diagram;
        s.intervalMin = s.intervalMax = 30;
        s.durationMin = s.durationMax = 60;
        s.symbolMin = s.symbolMax = 5;
        // A percentage of the changed symbols: 20 of 5 gives the one memo that most close lines
        // here expect.
        s.symbolMemo = 20;
        // A failed allocation ends the set-up here, before anything is appended to the pool.
        ASSERT_TRUE(AllocatePools(run_.pools));
        // With a single diagram in the pool, whatever value is drawn selects 101. Tests that need
        // a real choice append more.
        AppendToPool(&run_.pools.diagrams, kDiagram);
        for (SessionSlot& slot : run_.sessions[kDiagramSession]) slot = SessionSlot{};
    }
    void TearDown() override {
        for (SessionSlot& slot : run_.sessions[kDiagramSession]) slot = SessionSlot{};
        FreePools(run_.pools);
        LoadGenFixture::TearDown();
    }

    SessionSlot& Slot(int index = 0) { return run_.sessions[kDiagramSession][index]; }
    // Session `index` holds the diagram open, opened at nextAction, to be closed at closeAt.
    void Hold(DdId ddId, std::int32_t nextAction, std::int32_t closeAt, int index = 0) {
        // Both sides must agree: without the fake's open diagram, the session would find no window
        // for the id in its slot and could not close it.
        Slot(index) = {nextAction, closeAt, ddId};
        gFake.open = ddId;
    }
    // How many values of the run's random sequence `action` takes (-1: more than 12).
    static int DrawsTaken(const std::function<void()>& action) {
        // Notes the first twelve values, starts the sequence again, runs the action and looks up
        // the value that comes next. If the action took three values, the next one is sequence[3]
        // and the result is 3. The first match counts, so the values up to there must differ from
        // one another.
        crt::srand(kSeed);
        std::vector<int> sequence;
        for (int i = 0; i < 12; ++i) sequence.push_back(crt::rand());
        crt::srand(kSeed);
        action();
        const int next = crt::rand();
        for (int i = 0; i < 12; ++i) {
            if (sequence[i] == next) return i;
        }
        return -1;
    }
    // The sequence's first value after the seed.
    static int FirstValue() {
        // Leaves the sequence one value on. That does no harm before DrawsTaken, which seeds again
        // itself.
        crt::srand(kSeed);
        return crt::rand();
    }
    // The lines written, without their time text, with every elapsed time shown as T.
    Lines Written() const {
        // Matches the opening parenthesis, seconds with three decimals and the comma, so "(0.012,"
        // becomes "(T,". Measured times vary from run to run and could not be compared otherwise.
        static const std::regex elapsed(R"(\(\d+\.\d{3},)");
        Lines lines;
        for (const std::string& line : reportLines_) {
            // The time text ends at the line's first blank, and everything up to and including
            // that blank is dropped.
            lines.push_back(std::regex_replace(line.substr(line.find(' ') + 1), elapsed, "(T,"));
        }
        return lines;
    }
};

// The memo count is a whole-number share of the changed symbols, but at least 1 when any symbol
// changes: 20 percent of 8 is 1.6 and gives 1, 50 percent of 8 gives 4, and 0 percent of 5 still
// gives 1.
TEST_F(DiagramSessionTest, CloseChangesTheFirstSymbolsAndTheMemosOfTheFirstOfThose) {
    struct Case {
        const char* what;
        int symbolMin, symbolMax, symbolMemo, symbols;
        unsigned dirty, memo;
        int draws;  // the gap, the dirty count when drawn, the holding time
    };
    // The last three cases expect two draws instead of three: without symbols, with a maximum of 0
    // or with a minimum above the maximum, no dirty count is drawn. The diagram is saved and
    // closed all the same.
    const Case cases[] = {
        {"a draw below the symbol count", 5, 5, 20, 8, 5, 1, 3},
        {"a draw above the symbol count is cut to it", 12, 12, 20, 8, 8, 1, 3},
        {"a draw of the symbol count", 8, 8, 50, 8, 8, 4, 3},
        {"SymbolMemo 0 still changes the first memo", 5, 5, 0, 8, 5, 1, 3},
        {"SymbolMemo 100 changes every memo", 5, 5, 100, 8, 5, 5, 3},
        {"a diagram without symbols", 5, 15, 20, 0, 0, 0, 2},
        {"SymbolMax 0", 0, 0, 20, 8, 0, 0, 2},
        {"SymbolMin above SymbolMax", 6, 5, 20, 8, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run_.settings.diagram.symbolMin = c.symbolMin;
        run_.settings.diagram.symbolMax = c.symbolMax;
        run_.settings.diagram.symbolMemo = c.symbolMemo;
        gFake.symbols = c.symbols;
        gFake.calls.clear();
        reportLines_.clear();
        ClearStatistics(run_.stats);
        // Each case has to open the diagram again, since the case before closed it. The clock is
        // then set to closeAt, which makes the close due.
        Hold(kDiagram, 40, 100);
        run_.state.clock = 100;

        EXPECT_EQ(DrawsTaken([this] { RunDiagramSession(run_, 0, 1); }), c.draws);

        Lines calls;
        // Builds the expected order: symbols from 1 upwards, the first of them with their memo,
        // then the save before the close. The fake does not record the query for the symbol count,
        // so it has no place here.
        for (unsigned i = 1; i <= c.dirty; ++i)
            calls.push_back("dirty " + std::to_string(i) + (i <= c.memo ? " memo" : ""));
        calls.insert(calls.end(), {"save", "close"});
        EXPECT_EQ(gFake.calls, calls);
        // The 61 seconds count both ends of the holding time: closeAt 100 - nextAction 40 + 1.
        EXPECT_EQ(Written(), Lines{"[0] Close Diagram <101> (T, Symbols " +
                                   std::to_string(c.symbols) + " Dirty " +
                                   std::to_string(c.dirty) + " Memo " + std::to_string(c.memo) +
                                   ", Opens 0, 0) after 61 secs, next in 30 secs"});
        EXPECT_EQ(run_.stats.run[kLoadDiagramClose].count, 1u);
        EXPECT_EQ(run_.stats.log[kLoadDiagramClose].count, 1u);
        EXPECT_EQ(run_.stats.report[kLoadDiagramClose].count, 1u);
        EXPECT_GE(run_.stats.run[kLoadDiagramClose].timeMs, 1u) << "no close counts as 0 ms";
        // The symbols of the closed diagram are counted, not the changed ones.
        EXPECT_EQ(run_.stats.run.symbols, static_cast<unsigned>(c.symbols));
        EXPECT_EQ(run_.stats.report.symbols, static_cast<unsigned>(c.symbols));
        EXPECT_EQ(run_.stats.log.symbols, static_cast<unsigned>(c.symbols));
        EXPECT_EQ(run_.stats.run[kLoadDiagramOpen].count, 0u);
        EXPECT_EQ(Slot().openId, 0u);
        // Traced with the fixed settings: 100 + 30 = 130 for the next open, then 130 + 60 = 190
        // for its close.
        EXPECT_EQ(Slot().nextAction, 130) << "clock + IntervalMin..Max";
        EXPECT_EQ(Slot().closeAt, 190) << "nextAction + DurationMin..Max";
    }
}

TEST_F(DiagramSessionTest, OpenTakesADiagramOfThePoolAndCountsIt) {
    AppendToPool(&run_.pools.diagrams, 102);
    AppendToPool(&run_.pools.diagrams, 103);
    // Repeats the session's choice: the first value after the seed, modulo the three ids in the
    // pool. DrawsTaken seeds with the same value before it runs the session, so the session draws
    // that value too.
    const DdId expected = run_.pools.diagrams.ids[FirstValue() % 3];
    // Asks for the additional BEGIN line before the open.
    run_.settings.general.beforeLog = 1;
    // nextAction equals the clock set below, which makes the open due. The line's 61 seconds are
    // 110 - 50 + 1.
    Slot() = {50, 110, 0};
    run_.state.clock = 50;

    EXPECT_EQ(DrawsTaken([this] { RunDiagramSession(run_, 0, 1); }), 1);

    const std::string id = std::to_string(expected);
    EXPECT_EQ(Written(), (Lines{"[0] BEGIN Open Diagram <" + id + ">",
                                "[0] Open Diagram <" + id + "> (T, Opens 0, 0) for 61 secs"}));
    EXPECT_EQ(gFake.calls, Lines{"open " + id});
    EXPECT_EQ(Slot().openId, expected);
    EXPECT_EQ(run_.stats.run[kLoadDiagramOpen].count, 1u);
    EXPECT_EQ(run_.stats.report[kLoadDiagramOpen].count, 1u);
    EXPECT_EQ(run_.stats.log[kLoadDiagramOpen].count, 1u);
    EXPECT_EQ(run_.stats.run[kLoadDiagramClose].count, 0u);
}

// Each attempt draws a diagram again, so the draws equal the attempts: two refusals and a success
// take 3, ten refusals take 10. A refused attempt writes its own line and counts as a conflict.
TEST_F(DiagramSessionTest, LockedDiagramsAreTriedAgainUpToTenTimesThenTheSessionEnds) {
    struct Case {
        const char* what;
        int lockedOpens;
        int unavailable;
        bool opened;
    };
    for (const Case& c : {Case{"two locked, then one free", 2, 2, true},
                          Case{"every one locked", -1, 10, false}}) {
        SCOPED_TRACE(c.what);
        gFake = FakeEditor{};
        gFake.lockedOpens = c.lockedOpens;
        reportLines_.clear();
        ClearStatistics(run_.stats);
        // The run's figures are kept apart from the statistics sets and need their own clearing,
        // or the conflicts of the first case would add to those of the second.
        ClearRunFigures(run_.figures);
        Slot() = {50, 110, 0};
        run_.state.clock = 50;

        EXPECT_EQ(DrawsTaken([this] { RunDiagramSession(run_, 0, 1); }),
                  c.unavailable + (c.opened ? 1 : 0));

        // Parentheses select the constructor that repeats one line, giving 2 copies in the first
        // case and 10 in the second.
        Lines lines(c.unavailable, "[0] Open Diagram <101> unavailable (locked)");
        if (c.opened) lines.push_back("[0] Open Diagram <101> (T, Opens 0, 0) for 61 secs");
        EXPECT_EQ(Written(), lines);
        EXPECT_EQ(Slot().openId, c.opened ? kDiagram : 0u);
        EXPECT_EQ(run_.stats.run[kLoadDiagramOpen].count, c.opened ? 1u : 0u);
        EXPECT_EQ(OpenFigures(run_).conflicts, static_cast<std::uint32_t>(c.unavailable));
        EXPECT_EQ(OpenFigures(run_).failures, 0u) << "another user's lock is no failure";
    }
    // All ten locked: at closeAt nothing is closed nor rescheduled, and nextAction lies behind.
    reportLines_.clear();
    run_.state.clock = 110;
    // Goes on from the slot the second case left, {50, 110, 0}. The one value taken is the gap,
    // which is drawn before the session finds that it holds nothing to close.
    EXPECT_EQ(DrawsTaken([this] { RunDiagramSession(run_, 0, 1); }), 1);
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(Slot().nextAction, 50);
    EXPECT_EQ(Slot().closeAt, 110);
}

// An open that neither opens the diagram nor meets a lock is a failure: its line says why,
// nothing is counted as an open, and the session waits for its next interval as after a
// close, then opens again.
TEST_F(DiagramSessionTest, OpenThatFailsIsAFailureAndTheSessionOpensAgainLater) {
    struct Case {
        const char* what;
        int result;
        const char* reason;
    };
    for (const Case& c : {Case{"the store lacks the diagram", kDiagramMissing, "missing"},
                          Case{"its file cannot be read", kDiagramUnreadable, "unreadable"},
                          Case{"a result the editor does not name", 9, "result 9"}}) {
        SCOPED_TRACE(c.what);
        gFake = FakeEditor{};
        gFake.openResult = c.result;
        reportLines_.clear();
        ClearStatistics(run_.stats);
        ClearRunFigures(run_.figures);
        // Puts the slot back to a due open, because the end of the case before left it holding a
        // diagram.
        Slot() = {50, 110, 0};
        run_.state.clock = 50;

        EXPECT_EQ(DrawsTaken([this] { RunDiagramSession(run_, 0, 1); }), 3)
            << "the diagram, the gap, the holding time";

        EXPECT_EQ(Written(), Lines{std::string("[0] Open Diagram <101> failed (") + c.reason +
                                   ")"});
        EXPECT_EQ(gFake.calls, Lines{"open 101"}) << "one attempt";
        EXPECT_EQ(Slot().openId, 0u);
        // The failed open moves the slot on from the clock: 50 + 30 = 80, then 80 + 60 = 140.
        // Without this the second open below would not be due.
        EXPECT_EQ(Slot().nextAction, 80) << "clock + IntervalMin..Max";
        EXPECT_EQ(Slot().closeAt, 140) << "nextAction + DurationMin..Max";
        EXPECT_EQ(run_.stats.run[kLoadDiagramOpen].count, 0u);
        EXPECT_EQ(run_.stats.log[kLoadDiagramOpen].count, 0u);
        EXPECT_EQ(run_.stats.report[kLoadDiagramOpen].count, 0u);
        EXPECT_EQ(OpenFigures(run_).failures, 1u);
        EXPECT_EQ(OpenFigures(run_).count, 0u);

        // The same slot is used again at its new nextAction, now with an editor that opens. The
        // count of 1 afterwards also shows that the failed attempt did not enter the statistics.
        gFake.openResult = kDiagramOpened;
        run_.state.clock = 80;
        RunDiagramSession(run_, 0, 1);
        EXPECT_EQ(Slot().openId, kDiagram);
        EXPECT_EQ(run_.stats.run[kLoadDiagramOpen].count, 1u);
    }
}

// Nothing can be changed, saved or closed without the window, so the editor gets no recorded call.
// The slot stays as it was, still holding 101 and with neither time ahead of the clock, so no
// later open is planned.
TEST_F(DiagramSessionTest, AnEditorNoLongerFoundAtCloseEndsTheSession) {
    Hold(kDiagram, 40, 100);
    gFake.windowLost = true;
    run_.state.clock = 100;

    EXPECT_EQ(DrawsTaken([this] { RunDiagramSession(run_, 0, 1); }), 1) << "the gap only";

    EXPECT_TRUE(Written().empty());
    EXPECT_TRUE(gFake.calls.empty());
    EXPECT_EQ(run_.stats.run[kLoadDiagramClose].count, 0u);
    EXPECT_EQ(Slot().openId, kDiagram);
    EXPECT_EQ(Slot().nextAction, 40);
    EXPECT_EQ(Slot().closeAt, 100);
}

// The last argument, 0, marks the stop. Clock 70 lies before closeAt 100, so it is the stop that
// brings about this close and not the time.
TEST_F(DiagramSessionTest, TheStopClosesAHeldDiagramEarlyAndReschedulesNothing) {
    Hold(kDiagram, 40, 100);
    run_.state.clock = 70;

    // One draw fewer than a close at its time, because no next holding time is planned. The gap is
    // drawn and appears in the line, yet the slot's times stay at 40 and 100.
    EXPECT_EQ(DrawsTaken([this] { RunDiagramSession(run_, 0, 0); }), 2)
        << "the gap and the dirty count";

    // The planned holding time, though the stop closes before it is over.
    EXPECT_EQ(Written(), Lines{"[0] Close Diagram <101> (T, Symbols 8 Dirty 5 Memo 1, Opens 0, "
                               "0) after 61 secs, next in 30 secs"});
    EXPECT_EQ(gFake.calls.back(), "close");
    EXPECT_EQ(run_.stats.run[kLoadDiagramClose].count, 1u);
    EXPECT_EQ(Slot().openId, 0u);
    EXPECT_EQ(Slot().nextAction, 40);
    EXPECT_EQ(Slot().closeAt, 100);

    // A session that holds nothing writes nothing, but still draws its gap; the stop opens
    // nothing either, even in the second of the session's next open.
    reportLines_.clear();
    gFake.calls.clear();
    // nextAction equals the clock, so an ordinary tick would open a diagram here.
    Slot() = {70, 130, 0};
    EXPECT_EQ(DrawsTaken([this] { RunDiagramSession(run_, 0, 0); }), 1);
    EXPECT_TRUE(Written().empty());
    EXPECT_TRUE(gFake.calls.empty());
}

// The mismatch between the held 101 and the reported 555 adds a line ahead of the normal one. The
// close is still counted and the slot is still emptied.
TEST_F(DiagramSessionTest, ASaveReportingAnotherDiagramIsAnErrorLineAndTheCloseGoesOn) {
    Hold(kDiagram, 40, 100);
    gFake.savedId = 555;
    run_.state.clock = 100;

    RunDiagramSession(run_, 0, 1);

    EXPECT_EQ(Written(),
              (Lines{"[0] Error Close Diagram ddId <101> returned ddId <555> invalid ddid.",
                     "[0] Close Diagram <101> (T, Symbols 8 Dirty 5 Memo 1, Opens 0, 0) after 61 "
                     "secs, next in 30 secs"}));
    EXPECT_EQ(run_.stats.run[kLoadDiagramClose].count, 1u);
    EXPECT_EQ(Slot().openId, 0u);
}

TEST_F(DiagramSessionTest, SessionZeroWritesTheReportingLinesBeforeItsOwnAndClearsThem) {
    // The lines are due at multiples of this interval. Clock 720 is 2 x 360, and the "6 Minute" of
    // the lines is 360 / 60.
    run_.settings.general.reporting = 360;
    // Count and milliseconds: 3000 ms over 2 opens give the average of 1.500. The totals add both
    // kinds, 3600 ms over 3 operations, which gives 1.200.
    run_.stats.report[kLoadDiagramOpen] = {2, 3000};
    run_.stats.report[kLoadDiagramClose] = {1, 600};
    run_.stats.report.symbols = 9;
    run_.stats.run[kLoadDiagramOpen] = {2, 3000};
    // closeAt is also 720, so a single call both writes the reporting lines and closes the
    // diagram. That makes their order visible.
    Hold(kDiagram, 660, 720);
    run_.state.clock = 720;

    RunDiagramSession(run_, 0, 1);

    const Lines lines = Written();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "6 Minute Diagram Open; Count: 2 Time: 3.000 Average: 1.500");
    EXPECT_EQ(lines[1], "6 Minute Diagram Close; Count: 1 Time: 0.600 Average: 0.600 Symbols 9");
    // 3600 ms in 360 seconds: a utilization of 1.000 %.
    EXPECT_EQ(lines[2],
              "6 Minute Diagram Totals; Count: 3 Time: 3.600 Utilization: 1.000% Average: 1.200");
    EXPECT_TRUE(lines[3].starts_with("[0] Close Diagram <101>"));
    // Cleared before the close of the same second counted into them.
    EXPECT_EQ(run_.stats.report[kLoadDiagramOpen].count, 0u);
    EXPECT_EQ(run_.stats.report[kLoadDiagramOpen].timeMs, 0u);
    // Had the close been counted before the clearing, it would be gone; without a clearing, the
    // count would be 2 and the symbols 9 + 8 = 17. Count 1 and 8 symbols prove the order.
    EXPECT_EQ(run_.stats.report[kLoadDiagramClose].count, 1u);
    EXPECT_EQ(run_.stats.report.symbols, 8u);
    EXPECT_EQ(run_.stats.run[kLoadDiagramOpen].count, 2u) << "the run's figures stay";
}

TEST_F(DiagramSessionTest, NoOtherCallWritesTheReportingLines) {
    struct Case {
        const char* what;
        int index;
        std::int32_t clock;
        int fromTick;
    };
    for (const Case& c : {Case{"another session", 1, 720, 1}, Case{"another second", 0, 721, 1},
                          Case{"the stop", 0, 720, 0}}) {
        SCOPED_TRACE(c.what);
        reportLines_.clear();
        // Filled again for each case, so that a clearing would show as a count of 0 instead of 2.
        run_.stats.report[kLoadDiagramOpen] = {2, 3000};
        run_.state.clock = c.clock;
        RunDiagramSession(run_, c.index, c.fromTick);
        EXPECT_TRUE(Written().empty());
        EXPECT_EQ(run_.stats.report[kLoadDiagramOpen].count, 2u);
    }
}

}  // namespace
}  // namespace loadgentest
