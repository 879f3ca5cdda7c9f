#include "loadgen/sessions/browser_sessions.h"

#include "frame/host/kivo_design.h"
#include "frame/host/win32.h"
#include "frame/host_quit.h"
#include "frame/kivoverify.h"
#include "frame/report_format.h"
#include "loadgen/output/session_lines.h"
#include "loadgen/output/statistics_sets.h"
#include "loadgen/output/time_text.h"
#include "loadgen/run/load_gen_state.h"
#include "loadgen/run/schedule.h"
#include "loadgen/run/session_table.h"
#include "loadgen/settings/load_gen_settings.h"

namespace {

// What tells the two kinds apart.
struct BrowserKind {
    SessionKind session;
    LoadKind kind;
    const char* beginFormat;
    const char* doneFormat;
    bool (*act)();  // false when the host's quit cut it short
    std::int32_t intervalMin;
    std::int32_t intervalMax;
};

// Opens nodes 1 to `last` of `level`; false when the host is asked to quit meanwhile.
bool OpenNodes(int level, int last) {
    for (int node = 1; node <= last; ++node) {
        if (HostAskedToQuit()) return false;
        Slct4OpenCloseNode(level, node, 1);
    }
    return true;
}

// Collapses the top, refreshes, expands all of level 1, then the first OpenNodeMin nodes of
// each deeper level up to MaxLevel, asking each level's count after the levels above opened.
bool LookThroughTree() {
    Slct4OpenCloseNode(1, 2, 0);
    Slct4OpenCloseNode(1, 1, 0);
    Slct4Refresh();
    if (!OpenNodes(1, Slct4NodeCountAtLevel(1))) return false;
    const BrowserSettings& browser = LoadGenSettings.browser;
    for (int level = 2; level <= browser.maxLevel; ++level) {
        const int count = Slct4NodeCountAtLevel(level);
        if (!OpenNodes(level, count < browser.openNodeMin ? count : browser.openNodeMin)) {
            return false;
        }
    }
    return true;
}

bool Refresh() {
    Slct4Refresh();
    return true;
}

void RunBrowserSession(int index, const BrowserKind& kind) {
    const std::int32_t clock = LoadGenState.clock;
    if (index == 0 && clock > 0 && clock % LoadGenSettings.general.reporting == 0) {
        WriteKindIntervalLine(kind.kind);
    }
    SessionSlot& slot = SessionTable[kind.session][index];
    if (clock != slot.nextAction) return;
    char time[kTimeTextSize];
    char line[kReportTextSize];
    if (LoadGenSettings.general.beforeLog != 0) {
        TakeTimeText(time);
        wsprintfA(line, kind.beginFormat, time, index);
        LGPrintInfo(line);
    }
    const DWORD start = GetTickCount();
    if (!kind.act()) {
        WriteStoppedLine(index, LoadKindName(kind.kind));
        return;
    }
    const std::uint32_t elapsed = ElapsedMs(start, GetTickCount());
    RecordOperation(kind.kind, elapsed);
    if (LoadGenState.entitiesScanned > 0) {
        slot.nextAction = clock + draw(kind.intervalMin, kind.intervalMax);
    }
    TakeTimeText(time);
    wsprintfA(line, kind.doneFormat, time, index, elapsed / 1000, elapsed % 1000,
              slot.nextAction - clock);
    LGPrintInfo(line);
}

}  // namespace

void RunBrowserOpen(int index) {
    RunBrowserSession(
        index, {kBrowserOpenSession, kLoadBrowserOpen, "%s [%d] BEGIN Browser Open",
                "%s [%d] Browser Open (%u.%3.3u), next in %d secs", LookThroughTree,
                LoadGenSettings.browser.intervalMin, LoadGenSettings.browser.intervalMax});
}

void RunBrowserRefresh(int index) {
    RunBrowserSession(
        index, {kBrowserRefreshSession, kLoadBrowserRefresh, "%s [%d] BEGIN Browser Refresh",
                "%s [%d] Browser Refresh (%u.%3.3u), next in %d secs", Refresh,
                LoadGenSettings.refresh.intervalMin, LoadGenSettings.refresh.intervalMax});
}
