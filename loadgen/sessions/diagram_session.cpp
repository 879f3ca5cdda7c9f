#include "loadgen/sessions/diagram_session.h"

#include <cstdint>

#include "frame/host/win32.h"
#include "frame/kivoverify.h"
#include "frame/report_format.h"
#include "loadgen/output/session_lines.h"
#include "loadgen/output/statistics_sets.h"
#include "loadgen/output/time_text.h"
#include "loadgen/run/load_gen_state.h"
#include "loadgen/run/pools.h"
#include "loadgen/run/run_figures.h"
#include "loadgen/run/schedule.h"
#include "loadgen/run/session_table.h"
#include "loadgen/sessions/diagram_editor_calls.h"
#include "loadgen/settings/load_gen_settings.h"

namespace {

constexpr int kOpenAttempts = 10;

// The reporting interval's diagram figures, written by session 0 and then cleared.
void WriteReportingLines() {
    const std::int32_t reporting = LoadGenSettings.general.reporting;
    const int minutes = reporting / 60;
    const OperationStats open = ReportStats[kLoadDiagramOpen];
    const OperationStats close = ReportStats[kLoadDiagramClose];
    const OperationStats total = SumOf(open, close);
    const std::uint32_t openAverage = AverageMs(open.timeMs, open.count);
    const std::uint32_t closeAverage = AverageMs(close.timeMs, close.count);
    const std::uint32_t totalAverage = AverageMs(total.timeMs, total.count);
    const std::uint32_t utilization = Utilization(total.timeMs, reporting);
    char time[kTimeTextSize];
    TakeTimeText(time);
    char line[kReportTextSize];
    wsprintfA(line, "%s %d Minute Diagram Open; Count: %u Time: %u.%3.3u Average: %u.%3.3u", time,
              minutes, open.count, open.timeMs / 1000, open.timeMs % 1000, openAverage / 1000,
              openAverage % 1000);
    LGPrintInfo(line);
    wsprintfA(line,
              "%s %d Minute Diagram Close; Count: %u Time: %u.%3.3u Average: %u.%3.3u Symbols %u",
              time, minutes, close.count, close.timeMs / 1000, close.timeMs % 1000,
              closeAverage / 1000, closeAverage % 1000, ReportStats.symbols);
    LGPrintInfo(line);
    wsprintfA(line,
              "%s %d Minute Diagram Totals; Count: %u Time: %u.%3.3u Utilization: %u.%3.3u%% "
              "Average: %u.%3.3u",
              time, minutes, total.count, total.timeMs / 1000, total.timeMs % 1000,
              utilization / 1000, utilization % 1000, totalAverage / 1000, totalAverage % 1000);
    LGPrintInfo(line);
    ReportStats[kLoadDiagramOpen] = {};
    ReportStats[kLoadDiagramClose] = {};
    ReportStats.symbols = 0;
}

// Marks the first symbols of the diagram changed, and the memos of the first of those, as
// the settings ask; the counts go to dirty and memo.
void DirtySymbols(KivoWindow* window, std::int32_t symbols, std::uint32_t* dirty,
                  std::uint32_t* memo) {
    const DiagramSettings& s = LoadGenSettings.diagram;
    *dirty = 0;
    *memo = 0;
    if (symbols <= 0 || s.symbolMax <= 0 || s.symbolMax < s.symbolMin) return;
    const std::int32_t drawn = draw(s.symbolMin, s.symbolMax);
    const std::int32_t changed = drawn >= symbols ? symbols : drawn;
    if (changed <= 0) return;
    *dirty = static_cast<std::uint32_t>(changed);
    // A percentage of 0 or below still changes the first memo.
    const std::int64_t memos = static_cast<std::int64_t>(s.symbolMemo) * changed / 100;
    *memo = memos < 1 ? 1 : static_cast<std::uint32_t>(memos);
    for (std::uint32_t i = 1; i <= *dirty; ++i) {
        DiagramEditorCalls.dirtySymbol(window, static_cast<int>(i), i <= *memo ? 1 : 0);
    }
}

// The session waits for its next interval and then holds what it opens for a drawn while.
void Reschedule(SessionSlot& slot, std::int32_t nextGap) {
    slot.nextAction = LoadGenState.clock + nextGap;
    const DiagramSettings& s = LoadGenSettings.diagram;
    slot.closeAt = slot.nextAction + draw(s.durationMin, s.durationMax);
}

void CloseHeldDiagram(int index, int fromTick) {
    SessionSlot& slot = SessionTable[kDiagramSession][index];
    const std::int32_t nextGap =
        draw(LoadGenSettings.diagram.intervalMin, LoadGenSettings.diagram.intervalMax);
    if (slot.openId == 0) return;
    KivoWindow window = DiagramEditorCalls.findWindow(slot.openId);
    if (window == 0) return;
    if (LoadGenSettings.general.beforeLog != 0) {
        WriteTimedLine("%s [%d] BEGIN Close Diagram <%d>", index, slot.openId);
    }
    const PerfCounters before = ReadPerfCounters();
    const DWORD start = GetTickCount();
    const std::int32_t symbols = DiagramEditorCalls.dirtySymbol(&window, 0, 0);
    std::uint32_t dirty = 0;
    std::uint32_t memo = 0;
    DirtySymbols(&window, symbols, &dirty, &memo);
    DdId savedId = 0;
    DiagramEditorCalls.save(&window, &savedId);
    if (savedId != slot.openId) {
        WriteTimedLine("%s [%d] Error Close Diagram ddId <%d> returned ddId <%d> invalid ddid.",
                         index, slot.openId, savedId);
    }
    DiagramEditorCalls.close(&window);
    const std::uint32_t elapsed = ElapsedMs(start, GetTickCount());
    const PerfCounters growth = PerfGrowth(ReadPerfCounters(), before);
    WriteTimedLine(
        "%s [%d] Close Diagram <%d> (%u.%3.3u, Symbols %u Dirty %u Memo %u, Opens %u, %u) after "
        "%d secs, next in %d secs",
        index, slot.openId, elapsed / 1000, elapsed % 1000, static_cast<std::uint32_t>(symbols),
        dirty, memo,
        growth.openCount, growth.lockCount, slot.closeAt - slot.nextAction + 1, nextGap);
    RecordOperation(kLoadDiagramClose, elapsed);
    RecordClosedSymbols(static_cast<std::uint32_t>(symbols));
    slot.openId = 0;
    if (fromTick == 1 && DiagramPool.count > 0) Reschedule(slot, nextGap);
}

// Why the editor did not open the diagram, for the failure line.
void DescribeOpenFailure(int result, char (&reason)[kFailureReasonSize]) {
    if (result == kDiagramMissing) {
        CopyBounded(reason, sizeof reason, "missing");
        return;
    }
    DescribeStoreFailure(result == kDiagramUnreadable ? "unreadable" : nullptr, result, reason);
}

// An open that neither opened the diagram nor met another user's lock: the session holds
// nothing and tries again at its next interval, as after a close.
void FailOpen(int index, SessionSlot& slot, int result) {
    char reason[kFailureReasonSize];
    DescribeOpenFailure(result, reason);
    WriteTimedLine("%s [%d] Open Diagram <%d> failed (%s)", index, slot.openId, reason);
    CountOperationFailure(kLoadDiagramOpen);
    slot.openId = 0;
    const DiagramSettings& s = LoadGenSettings.diagram;
    Reschedule(slot, draw(s.intervalMin, s.intervalMax));
}

void OpenDiagram(int index) {
    SessionSlot& slot = SessionTable[kDiagramSession][index];
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        slot.openId = DiagramPool.ids[crt::rand() % DiagramPool.count];
        if (LoadGenSettings.general.beforeLog != 0) {
            WriteTimedLine("%s [%d] BEGIN Open Diagram <%d>", index, slot.openId);
        }
        const PerfCounters before = ReadPerfCounters();
        const DWORD start = GetTickCount();
        const int result = DiagramEditorCalls.open(slot.openId, 0, 0);
        const std::uint32_t elapsed = ElapsedMs(start, GetTickCount());
        const PerfCounters growth = PerfGrowth(ReadPerfCounters(), before);
        if (result == kDiagramLocked) {
            WriteTimedLine("%s [%d] Open Diagram <%d> unavailable (locked)", index, slot.openId);
            CountLockConflict(kLoadDiagramOpen);
            slot.openId = 0;
            continue;
        }
        if (result != kDiagramOpened) {
            FailOpen(index, slot, result);
            return;
        }
        WriteTimedLine("%s [%d] Open Diagram <%d> (%u.%3.3u, Opens %u, %u) for %d secs", index,
                         slot.openId, elapsed / 1000, elapsed % 1000, growth.openCount,
                         growth.lockCount, slot.closeAt - slot.nextAction + 1);
        RecordOperation(kLoadDiagramOpen, elapsed);
        return;
    }
}

}  // namespace

void RunDiagramSession(int index, int fromTick) {
    const std::int32_t clock = LoadGenState.clock;
    if (fromTick == 1 && index == 0 && clock > 0 &&
        clock % LoadGenSettings.general.reporting == 0) {
        WriteReportingLines();
    }
    const SessionSlot& slot = SessionTable[kDiagramSession][index];
    if (fromTick == 0 || clock == slot.closeAt) CloseHeldDiagram(index, fromTick);
    if (fromTick == 1 && clock == slot.nextAction && DiagramPool.count > 0) OpenDiagram(index);
}
