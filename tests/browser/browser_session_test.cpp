// Browser-open and browser-refresh sessions against a browser that the test controls: the
// calls in their order for the levels and limits of the settings, the reporting line of
// session 0 from its own kind's figures, and the action's line, statistics and next second.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "frame/host/kivo_design.h"
#include "frame/host/win32.h"
#include "host/platform/quit_message.h"
#include "loadgen/output/statistics_sets.h"
#include "loadgen/run/load_gen_state.h"
#include "loadgen/run/session_table.h"
#include "loadgen/sessions/browser_sessions.h"
#include "loadgen/settings/load_gen_settings.h"
#include "tests/loadgen/load_gen_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// The browser's node counts by level (index 0 is level 1), and the calls it received.
std::vector<int> gCounts;
// Filled in call order by the three functions below, so a test can compare the whole conversation
// at once. It is a global, so SetUp has to clear it or one test would see the calls of the test
// before.
Lines gCalls;
// The level whose count the user answers with Ctrl-C (the host's quit); 0 for none.
int gQuitAtCount = 0;

}  // namespace

// Stands outside the unnamed namespace, as do the two functions after it, because the session code
// has to link to them. The call is recorded before the answer is worked out, so a level that has
// no nodes still leaves its "count" entry.
int Slct4NodeCountAtLevel(int level) {
    gCalls.push_back("count " + std::to_string(level));
    // The quit arrives while the count is being answered, and the real count is still returned. A
    // walk that ignored the quit would therefore go on to open nodes, and the recorded calls would
    // show it.
    if (level == gQuitAtCount) kivohost::PostQuitRequest();
    // Levels are 1-based and the vector is 0-based: with counts {3, 7, 7}, level 3 reads index 2
    // and gives 7. A level outside the vector answers 0 instead of reading past it.
    return level >= 1 && level <= static_cast<int>(gCounts.size()) ? gCounts[level - 1] : 0;
}

void Slct4OpenCloseNode(int level, int node, int open) {
    gCalls.push_back((open != 0 ? "open " : "close ") + std::to_string(level) + " " +
                     std::to_string(node));
}

void Slct4Refresh(void) { gCalls.push_back("refresh"); }

namespace loadgentest {
namespace {

// "open 2 1..3": the opens of nodes 1 to 3 of level 2.
Lines Opens(int level, int last) {
    Lines calls;
    for (int node = 1; node <= last; ++node) {
        calls.push_back("open " + std::to_string(level) + " " + std::to_string(node));
    }
    return calls;
}

Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The calls that start each expected walk: both level 1 nodes are collapsed, the higher number
// first, then the tree is refreshed and level 1 is counted. It must stay above kOpenCases, whose
// initializers copy it, because objects of one source file are initialized in the order of their
// definitions.
const Lines kTop = {"close 1 2", "close 1 1", "refresh", "count 1"};

struct OpenCase {
    const char* name;
    int maxLevel;
    int openNodeMin;
    std::vector<int> counts;
    Lines expected;
};

// Level 1 is opened in full whatever openNodeMin says: 3 nodes are opened even when it is 0.
// Deeper levels open the smaller of the count and openNodeMin, so counts 7, 2 and 9 with a limit
// of 5 give 5, 2 and 5 opens. A level that answers 0 does not end the walk; the next one is still
// asked, down to maxLevel.
const OpenCase kOpenCases[] = {
    {"OnlyLevelOneWithMaxLevelOne", 1, 5, {3, 9, 9, 9}, Join({kTop, Opens(1, 3)})},
    {"AtMostOpenNodeMinPerDeeperLevel", 4, 5, {3, 7, 2, 9},
     Join({kTop, Opens(1, 3), {"count 2"}, Opens(2, 5), {"count 3"}, Opens(3, 2), {"count 4"},
           Opens(4, 5)})},
    {"EmptyLevelIsSkippedDeeperOnesAsked", 4, 5, {2, 0, 0, 4},
     Join({kTop, Opens(1, 2), {"count 2", "count 3", "count 4"}, Opens(4, 4)})},
    {"NothingBelowLevelOneWithoutOpenNodeMin", 3, 0, {3, 9, 9},
     Join({kTop, Opens(1, 3), {"count 2", "count 3"}})},
};

class BrowserSessionTest : public LoadGenFixture {
protected:
    // Leaves sessions 0 and 1 of both kinds due at second 100 with the clock standing at 100, so a
    // test that changes neither gets the action at once.
    void SetUp() override {
        LoadGenFixture::SetUp();
        gCounts.clear();
        gCalls.clear();
        gQuitAtCount = 0;
        run_.settings.general.traceLog = kTraceReportWindow;
        // Equal bounds leave one possible interval, which makes the "next in" figure and the next
        // second predictable.
        run_.settings.browser.intervalMin = run_.settings.browser.intervalMax = 200;
        run_.settings.refresh.intervalMin = run_.settings.refresh.intervalMax = 150;
        // Must not be 0 here, since a session is not rescheduled while no entities have been
        // scanned.
        run_.state.entitiesScanned = 5;
        run_.state.clock = 100;
        for (SessionKind kind : {kBrowserOpenSession, kBrowserRefreshSession}) {
            run_.sessions[kind][0].nextAction = 100;
            run_.sessions[kind][1].nextAction = 100;
        }
    }
    // The report window's lines without their time text.
    Lines Texts() const {
        // Matches an elapsed time such as "(0.003)". It differs from run to run, so it is replaced
        // by "(T)" before the comparison.
        static const std::regex elapsed(R"(\(\d+\.\d{3}\))");
        Lines texts;
        for (const std::string& line : reportLines_) {
            // Drops the line up to and including its first space. In a line without a space, find
            // gives npos, and adding 1 wraps to 0, so the line is kept whole.
            texts.push_back(std::regex_replace(line.substr(line.find(' ') + 1), elapsed, "(T)"));
        }
        return texts;
    }
};

class BrowserOpenTest : public BrowserSessionTest,
                        public ::testing::WithParamInterface<OpenCase> {};

TEST_P(BrowserOpenTest, ExpandsLevelByLevel) {
    const OpenCase& c = GetParam();
    run_.settings.browser.maxLevel = c.maxLevel;
    run_.settings.browser.openNodeMin = c.openNodeMin;
    gCounts = c.counts;
    RunBrowserOpen(run_, 0);
    EXPECT_EQ(gCalls, c.expected);
    EXPECT_EQ(Texts(), Lines{"[0] Browser Open (T), next in 200 secs"});
}

INSTANTIATE_TEST_SUITE_P(Cases, BrowserOpenTest, ::testing::ValuesIn(kOpenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A tree of many levels and nodes takes a while: the host's quit ends the walk before the
// next node, and the walk is not counted as a browser open.
TEST_F(BrowserSessionTest, HostsQuitEndsTheWalkUncounted) {
    // Far deeper than the three levels that have counts, so the walk would have many more calls to
    // make if the quit did not stop it.
    run_.settings.browser.maxLevel = 64;
    run_.settings.browser.openNodeMin = 5;
    gCounts = {3, 7, 7};
    gQuitAtCount = 2;
    RunBrowserOpen(run_, 0);
    // The count of level 2 is the last call: none of its nodes is opened and level 3 is not asked.
    EXPECT_EQ(gCalls, Join({kTop, Opens(1, 3), {"count 2"}}));
    EXPECT_EQ(Texts(),
              Lines{"[0] Browser Open stopped before it ended: the host was asked to quit"});
    EXPECT_EQ(run_.stats.run[kLoadBrowserOpen].count, 0u);
    EXPECT_EQ(run_.stats.report[kLoadBrowserOpen].count, 0u);
}

TEST_F(BrowserSessionTest, RefreshOnlyRefreshes) {
    // Asks for the additional BEGIN line ahead of the action's own line.
    run_.settings.general.beforeLog = 1;
    RunBrowserRefresh(run_, 1);
    EXPECT_EQ(gCalls, Lines{"refresh"});
    EXPECT_EQ(Texts(), (Lines{"[1] BEGIN Browser Refresh",
                              "[1] Browser Refresh (T), next in 150 secs"}));
    // The clock at 100 plus the fixed interval of 150.
    EXPECT_EQ(run_.sessions[kBrowserRefreshSession][1].nextAction, 250);
    EXPECT_EQ(run_.stats.run[kLoadBrowserRefresh].count, 1u);
    EXPECT_EQ(run_.stats.log[kLoadBrowserRefresh].count, 1u);
    EXPECT_EQ(run_.stats.report[kLoadBrowserRefresh].count, 1u);
    EXPECT_EQ(run_.stats.run[kLoadBrowserOpen].count, 0u);
}

TEST_F(BrowserSessionTest, OutsideItsSecondNothingHappens) {
    // One second past the planned 100. A session acts in exactly its second, so a missed one is
    // not made up for later.
    run_.state.clock = 101;
    RunBrowserOpen(run_, 0);
    RunBrowserRefresh(run_, 0);
    EXPECT_TRUE(gCalls.empty());
    EXPECT_TRUE(reportLines_.empty());
}

TEST_F(BrowserSessionTest, WithoutScannedEntitiesTheSessionIsNotRescheduled) {
    run_.state.entitiesScanned = 0;
    RunBrowserRefresh(run_, 0);
    // The refresh itself still runs and is reported; just the planning is left out, which shows as
    // 0 seconds and an unchanged nextAction.
    EXPECT_EQ(Texts(), Lines{"[0] Browser Refresh (T), next in 0 secs"});
    EXPECT_EQ(run_.sessions[kBrowserRefreshSession][0].nextAction, 100);
}

TEST_F(BrowserSessionTest, SessionZeroReportsEachKindFromItsOwnFigures) {
    run_.settings.general.reporting = 60;
    // The actions were planned for second 100, so at 120 none is due and the lines captured here
    // can come from reporting alone.
    run_.state.clock = 120;
    // Two refreshes of 102 ms together: 0.102 s of a 60 s period is 0.170 %, and the average is
    // 0.051 s. The 900 ms of the single open give 1.500 %. The figures differ so that a mix-up of
    // the kinds would show.
    run_.stats.report[kLoadBrowserRefresh] = {2, 41 + 61};
    run_.stats.report[kLoadBrowserOpen] = {1, 900};
    // Session 1 goes first to prove that it neither prints nor resets; the figures must still be
    // complete when session 0 reports them.
    RunBrowserRefresh(run_, 1);
    RunBrowserOpen(run_, 1);
    EXPECT_TRUE(reportLines_.empty()) << "only session 0 reports";
    RunBrowserRefresh(run_, 0);
    RunBrowserOpen(run_, 0);
    EXPECT_EQ(Texts(),
              (Lines{"1 Minute Browser Refresh; Count: 2 Time: 0.102 Utilization: 0.170% "
                     "Average: 0.051",
                     "1 Minute Browser Open; Count: 1 Time: 0.900 Utilization: 1.500% "
                     "Average: 0.900"}));
    // Reporting starts a new period, so the figures just printed are set back to zero.
    EXPECT_EQ(run_.stats.report[kLoadBrowserRefresh].count, 0u);
    EXPECT_EQ(run_.stats.report[kLoadBrowserRefresh].timeMs, 0u);
    EXPECT_EQ(run_.stats.report[kLoadBrowserOpen].count, 0u);
}

}  // namespace
}  // namespace loadgentest
