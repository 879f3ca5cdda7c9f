/*
 * Runs both browser kinds through one routine, RunBrowserSession, which handles the interval line,
 * the due test, the begin line, the timing, the figures and the next turn. What differs comes in a
 * BrowserKind built for each call from the run's settings: the formats, the interval bounds and
 * the act function. An act that returns false was cut short by a quit, and leaves neither figures
 * nor a next turn.
 */
#include "loadgen/sessions/browser_sessions.h"

#include "frame/host/kivo_design.h"
#include "frame/host/win32.h"
#include "frame/host_quit.h"
#include "frame/kivoverify.h"
#include "frame/report_format.h"
#include "loadgen/output/session_lines.h"
#include "loadgen/output/statistics_sets.h"
#include "loadgen/output/time_text.h"
#include "loadgen/run/load_run.h"
#include "loadgen/run/schedule.h"

namespace {

// What tells the two kinds apart.
struct BrowserKind {
    SessionKind session;
    LoadKind kind;
    // Takes the time text and the session index. doneFormat takes these and then seconds,
    // milliseconds and the seconds until the next turn, in the order RunBrowserSession passes
    // them.
    const char* beginFormat;
    const char* doneFormat;
    bool (*act)(const BrowserSettings& browser);  // false when the host's quit cut it short
    std::int32_t intervalMin;
    std::int32_t intervalMax;
};

// Opens nodes 1 to `last` of `level`; false when the host is asked to quit meanwhile.
bool OpenNodes(int level, int last) {
    // Nodes count from 1, so a count of 0 opens nothing and still returns true.
    for (int node = 1; node <= last; ++node) {
        if (HostAskedToQuit()) return false;
        Slct4OpenCloseNode(level, node, 1);
    }
    return true;
}

// Collapses the top, refreshes, expands all of level 1, then the first OpenNodeMin nodes of
// each deeper level up to MaxLevel, asking each level's count after the levels above opened.
bool LookThroughTree(const BrowserSettings& browser) {
    Slct4OpenCloseNode(1, 2, 0);
    Slct4OpenCloseNode(1, 1, 0);
    Slct4Refresh();
    if (!OpenNodes(1, Slct4NodeCountAtLevel(1))) return false;
    for (int level = 2; level <= browser.maxLevel; ++level) {
        const int count = Slct4NodeCountAtLevel(level);
        // The smaller of the two: with an openNodeMin of 5, a level of 3 nodes opens 3 and a level
        // of 12 opens 5.
        if (!OpenNodes(level, count < browser.openNodeMin ? count : browser.openNodeMin)) {
            return false;
        }
    }
    return true;
}

// Takes the settings only to fit BrowserKind::act. It has no quit test, so it does not report a
// cut.
bool Refresh(const BrowserSettings&) {
    Slct4Refresh();
    return true;
}

void RunBrowserSession(LoadRun& run, int index, const BrowserKind& kind) {
    const std::int32_t clock = run.state.clock;
    if (index == 0 && clock > 0 && clock % run.settings.general.reporting == 0) {
        WriteKindIntervalLine(run, kind.kind);
    }
    SessionSlot& slot = run.sessions[kind.session][index];
    if (clock != slot.nextAction) return;
    char time[kTimeTextSize];
    char line[kReportTextSize];
    if (run.settings.general.beforeLog != 0) {
        TakeTimeText(time);
        wsprintfA(line, kind.beginFormat, time, index);
        WriteRunLine(run, line);
    }
    const DWORD start = GetTickCount();
    if (!kind.act(run.settings.browser)) {
        WriteStoppedLine(run, index, LoadKindName(kind.kind));
        return;
    }
    const std::uint32_t elapsed = ElapsedMs(start, GetTickCount());
    RecordOperation(run, kind.kind, elapsed);
    // Without entities scanned the slot keeps this second: the line says next in 0 secs and the
    // session is not due again.
    if (run.state.entitiesScanned > 0) {
        slot.nextAction = clock + draw(kind.intervalMin, kind.intervalMax);
    }
    TakeTimeText(time);
    wsprintfA(line, kind.doneFormat, time, index, elapsed / 1000, elapsed % 1000,
              slot.nextAction - clock);
    WriteRunLine(run, line);
}

}  // namespace

void RunBrowserOpen(LoadRun& run, int index) {
    const BrowserSettings& browser = run.settings.browser;
    RunBrowserSession(
        run, index, {kBrowserOpenSession, kLoadBrowserOpen, "%s [%d] BEGIN Browser Open",
                     "%s [%d] Browser Open (%u.%3.3u), next in %d secs", LookThroughTree,
                     browser.intervalMin, browser.intervalMax});
}

void RunBrowserRefresh(LoadRun& run, int index) {
    const RefreshSettings& refresh = run.settings.refresh;
    RunBrowserSession(
        run, index, {kBrowserRefreshSession, kLoadBrowserRefresh, "%s [%d] BEGIN Browser Refresh",
                     "%s [%d] Browser Refresh (%u.%3.3u), next in %d secs", Refresh,
                     refresh.intervalMin, refresh.intervalMax});
}
