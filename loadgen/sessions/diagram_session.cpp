/*
 * Plays a user who opens a diagram, holds it and closes it with changes; the slot's openId,
 * nextAction and closeAt are the state between ticks. The close step marks a drawn number of
 * symbols and memos changed, saves, closes the editor and then sets the next times, while the open
 * step draws another diagram when it meets a lock. Editor calls go through run.diagramEditor, so
 * they reach whichever functions the run holds. Times and symbol counts gather in the figures that
 * session 0 writes and clears once per interval.
 */
#include "loadgen/sessions/diagram_session.h"

#include <cstdint>

#include "frame/host/win32.h"
#include "frame/kivoverify.h"
#include "frame/report_format.h"
#include "loadgen/output/session_lines.h"
#include "loadgen/output/statistics_sets.h"
#include "loadgen/output/time_text.h"
#include "loadgen/run/load_run.h"
#include "loadgen/run/schedule.h"

namespace {

constexpr int kOpenAttempts = 10;

// The reporting interval's diagram figures, written by session 0 and then cleared.
void WriteReportingLines(LoadRun& run) {
    const std::int32_t reporting = run.settings.general.reporting;
    const int minutes = reporting / 60;
    StatisticsSet& reportStats = run.stats.report;
    // A copy, like close below, so the clearing at the end cannot change a value still to be
    // printed.
    const OperationStats open = reportStats[kLoadDiagramOpen];
    const OperationStats close = reportStats[kLoadDiagramClose];
    const OperationStats total = SumOf(open, close);
    const std::uint32_t openAverage = AverageMs(open.timeMs, open.count);
    const std::uint32_t closeAverage = AverageMs(close.timeMs, close.count);
    const std::uint32_t totalAverage = AverageMs(total.timeMs, total.count);
    // In thousandths of a percent, as the totals line splits it: 12345 prints as 12.345%.
    const std::uint32_t utilization = Utilization(total.timeMs, reporting);
    char time[kTimeTextSize];
    TakeTimeText(time);
    char line[kReportTextSize];
    wsprintfA(line, "%s %d Minute Diagram Open; Count: %u Time: %u.%3.3u Average: %u.%3.3u", time,
              minutes, open.count, open.timeMs / 1000, open.timeMs % 1000, openAverage / 1000,
              openAverage % 1000);
    WriteRunLine(run, line);
    wsprintfA(line,
              "%s %d Minute Diagram Close; Count: %u Time: %u.%3.3u Average: %u.%3.3u Symbols %u",
              time, minutes, close.count, close.timeMs / 1000, close.timeMs % 1000,
              closeAverage / 1000, closeAverage % 1000, reportStats.symbols);
    WriteRunLine(run, line);
    wsprintfA(line,
              "%s %d Minute Diagram Totals; Count: %u Time: %u.%3.3u Utilization: %u.%3.3u%% "
              "Average: %u.%3.3u",
              time, minutes, total.count, total.timeMs / 1000, total.timeMs % 1000,
              utilization / 1000, utilization % 1000, totalAverage / 1000, totalAverage % 1000);
    WriteRunLine(run, line);
    reportStats[kLoadDiagramOpen] = {};
    reportStats[kLoadDiagramClose] = {};
    reportStats.symbols = 0;
}

// Marks the first symbols of the diagram changed, and the memos of the first of those, as
// the settings ask; the counts go to dirty and memo.
void DirtySymbols(const LoadRun& run, KivoWindow* window, std::int32_t symbols,
                  std::uint32_t* dirty, std::uint32_t* memo) {
    const DiagramSettings& s = run.settings.diagram;
    *dirty = 0;
    *memo = 0;
    // Without symbols, or with a range that is reversed or does not reach 1, nothing is marked and
    // both counts stay 0.
    if (symbols <= 0 || s.symbolMax <= 0 || s.symbolMax < s.symbolMin) return;
    const std::int32_t drawn = draw(s.symbolMin, s.symbolMax);
    // The draw may exceed what the diagram has: 8 drawn for a diagram of 5 symbols changes all 5.
    const std::int32_t changed = drawn >= symbols ? symbols : drawn;
    // A symbolMin of 0 or below can draw no change at all; returning here keeps the minimum of one
    // memo below from applying.
    if (changed <= 0) return;
    *dirty = static_cast<std::uint32_t>(changed);
    // A percentage of 0 or below still changes the first memo.
    const std::int64_t memos = static_cast<std::int64_t>(s.symbolMemo) * changed / 100;
    *memo = memos < 1 ? 1 : static_cast<std::uint32_t>(memos);
    // Symbols count from 1. With a symbolMemo of 25 and 10 changed symbols, memos is 250 / 100 =
    // 2, so symbols 1 and 2 are marked with their memo and 3 to 10 without.
    for (std::uint32_t i = 1; i <= *dirty; ++i) {
        run.diagramEditor.dirtySymbol(window, static_cast<int>(i), i <= *memo ? 1 : 0);
    }
}

// The session waits for its next interval and then holds what it opens for a drawn while.
void Reschedule(const LoadRun& run, SessionSlot& slot, std::int32_t nextGap) {
    slot.nextAction = run.state.clock + nextGap;
    const DiagramSettings& s = run.settings.diagram;
    // Counted from nextAction and not from the clock, so the gap does not shorten the holding:
    // clock 100, gap 15 and duration 40 give an open at 115 and a close at 155.
    slot.closeAt = slot.nextAction + draw(s.durationMin, s.durationMax);
}

void CloseHeldDiagram(LoadRun& run, int index, int fromTick) {
    SessionSlot& slot = run.sessions[kDiagramSession][index];
    const DiagramEditorOperations& editor = run.diagramEditor;
    // The same gap goes into the close line and into Reschedule, so the log announces the turn
    // that is then set.
    const std::int32_t nextGap =
        draw(run.settings.diagram.intervalMin, run.settings.diagram.intervalMax);
    if (slot.openId == 0) return;
    KivoWindow window = editor.findWindow(slot.openId);
    if (window == 0) return;
    if (run.settings.general.beforeLog != 0) {
        WriteTimedLine(run, "%s [%d] BEGIN Close Diagram <%d>", index, slot.openId);
    }
    ControlBlock* cb = run.state.controlBlock;
    const PerfCounters before = ReadPerfCounters(cb);
    // The time covers the whole close: asking for the symbols, marking them, saving and closing
    // the editor.
    const DWORD start = GetTickCount();
    // Asked with symbol 0, the call's result is taken as the diagram's number of symbols, which
    // caps what DirtySymbols changes.
    const std::int32_t symbols = editor.dirtySymbol(&window, 0, 0);
    std::uint32_t dirty = 0;
    std::uint32_t memo = 0;
    DirtySymbols(run, &window, symbols, &dirty, &memo);
    // Starts at 0, which is not the id of a held diagram, so a save that writes no id also shows
    // up in the comparison below.
    DdId savedId = 0;
    editor.save(&window, &savedId);
    if (savedId != slot.openId) {
        WriteTimedLine(run,
                       "%s [%d] Error Close Diagram ddId <%d> returned ddId <%d> invalid ddid.",
                       index, slot.openId, savedId);
    }
    editor.close(&window);
    const std::uint32_t elapsed = ElapsedMs(start, GetTickCount());
    const PerfCounters growth = PerfGrowth(ReadPerfCounters(cb), before);
    // Written before Reschedule overwrites closeAt and nextAction, from which the holding time is
    // worked out, and before openId is cleared.
    WriteTimedLine(run,
                   "%s [%d] Close Diagram <%d> (%u.%3.3u, Symbols %u Dirty %u Memo %u, Opens %u, "
                   "%u) after %d secs, next in %d secs",
                   index, slot.openId, elapsed / 1000, elapsed % 1000,
                   static_cast<std::uint32_t>(symbols), dirty, memo, growth.openCount,
                   growth.lockCount, slot.closeAt - slot.nextAction + 1, nextGap);
    RecordOperation(run, kLoadDiagramClose, elapsed);
    RecordClosedSymbols(run.stats, static_cast<std::uint32_t>(symbols));
    slot.openId = 0;
    // A close from the stop needs no next turn, and without diagrams in the pool there would be
    // nothing to open at it.
    if (fromTick == 1 && run.pools.diagrams.count > 0) Reschedule(run, slot, nextGap);
}

// Why the editor did not open the diagram, for the failure line.
void DescribeOpenFailure(ControlBlock* cb, int result, char (&reason)[kFailureReasonSize]) {
    // The result alone explains a missing diagram, so the control block is not consulted.
    if (result == kDiagramMissing) {
        CopyBounded(reason, sizeof reason, "missing");
        return;
    }
    DescribeStoreFailure(cb, result == kDiagramUnreadable ? "unreadable" : nullptr, result,
                         reason);
}

// An open that neither opened the diagram nor met another user's lock: the session holds
// nothing and tries again at its next interval, as after a close.
void FailOpen(LoadRun& run, int index, SessionSlot& slot, int result) {
    char reason[kFailureReasonSize];
    DescribeOpenFailure(run.state.controlBlock, result, reason);
    // Written before openId is cleared, since the line names the diagram.
    WriteTimedLine(run, "%s [%d] Open Diagram <%d> failed (%s)", index, slot.openId, reason);
    CountOperationFailure(run.figures, kLoadDiagramOpen);
    slot.openId = 0;
    const DiagramSettings& s = run.settings.diagram;
    // Both times move at once, so the session does not wait for the closeAt of a holding that
    // never began.
    Reschedule(run, slot, draw(s.intervalMin, s.intervalMax));
}

void OpenDiagram(LoadRun& run, int index) {
    SessionSlot& slot = run.sessions[kDiagramSession][index];
    const DdIdPool& pool = run.pools.diagrams;
    ControlBlock* cb = run.state.controlBlock;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        // The pool must not be empty here, as count is the divisor; RunDiagramSession tests that
        // before the call.
        slot.openId = pool.ids[crt::rand() % pool.count];
        if (run.settings.general.beforeLog != 0) {
            WriteTimedLine(run, "%s [%d] BEGIN Open Diagram <%d>", index, slot.openId);
        }
        const PerfCounters before = ReadPerfCounters(cb);
        const DWORD start = GetTickCount();
        const int result = run.diagramEditor.open(slot.openId, 0, 0);
        // Worked out before the counters are read again, so that reading them is not part of the
        // open's time.
        const std::uint32_t elapsed = ElapsedMs(start, GetTickCount());
        const PerfCounters growth = PerfGrowth(ReadPerfCounters(cb), before);
        if (result == kDiagramLocked) {
            WriteTimedLine(run, "%s [%d] Open Diagram <%d> unavailable (locked)", index,
                           slot.openId);
            CountLockConflict(run.figures, kLoadDiagramOpen);
            // The slot must not keep the id of a diagram this session did not open, or the close
            // step would go looking for its window.
            slot.openId = 0;
            continue;
        }
        // Only a lock is worth another draw in the same second; any other result ends the
        // attempts.
        if (result != kDiagramOpened) {
            FailOpen(run, index, slot, result);
            return;
        }
        WriteTimedLine(run, "%s [%d] Open Diagram <%d> (%u.%3.3u, Opens %u, %u) for %d secs",
                       index, slot.openId, elapsed / 1000, elapsed % 1000, growth.openCount,
                       growth.lockCount, slot.closeAt - slot.nextAction + 1);
        RecordOperation(run, kLoadDiagramOpen, elapsed);
        return;
    }
}

}  // namespace

void RunDiagramSession(LoadRun& run, int index, int fromTick) {
    const std::int32_t clock = run.state.clock;
    if (fromTick == 1 && index == 0 && clock > 0 &&
        clock % run.settings.general.reporting == 0) {
        WriteReportingLines(run);
    }
    const SessionSlot& slot = run.sessions[kDiagramSession][index];
    // The stop closes what is held without waiting for closeAt.
    if (fromTick == 0 || clock == slot.closeAt) CloseHeldDiagram(run, index, fromTick);
    // The slot is a reference, so nextAction is read after the close step may have moved it: a gap
    // of 0 opens the next diagram in this same second.
    if (fromTick == 1 && clock == slot.nextAction && run.pools.diagrams.count > 0) {
        OpenDiagram(run, index);
    }
}
