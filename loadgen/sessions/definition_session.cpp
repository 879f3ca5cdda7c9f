/*
 * Plays a user who holds at most one definition at a time, with the slot as the state: openId is
 * the definition held or 0, nextAction the second to open and closeAt the second to close.
 * RunDefinitionSession takes the close step first, which ends a held edit session in a drawn way
 * and sets both next times, and then the open step, which draws ids from the run's pool. The timed
 * opens and closes are logged with the growth of the store's counters and recorded in the figures
 * that session 0 prints and clears once per interval.
 */
#include "loadgen/sessions/definition_session.h"

#include <cstdint>
#include <cstdio>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_edit.h"
#include "frame/host/kivo_store.h"
#include "frame/host/win32.h"
#include "frame/kivoverify.h"
#include "frame/report_format.h"
#include "loadgen/output/session_lines.h"
#include "loadgen/output/statistics_sets.h"
#include "loadgen/output/time_text.h"
#include "loadgen/run/load_run.h"
#include "loadgen/run/schedule.h"

namespace {

// Only a lock leads to another attempt: a success or a different failure ends the loop in
// OpenDefinition at once.
constexpr int kOpenAttempts = 10;
constexpr int kDefinitionOpened = 0;
constexpr int kDefinitionLocked = 1;
constexpr int kGuidTextSize = 65;

struct CloseAction {
    DefinitionCloseAction action;
    const char* name;  // as the log lines name it
    // Passed as the second argument of the call that ends the edit session: 1 for a save or a
    // rename, 0 for a cancel.
    int commit;
    int code;
};

constexpr CloseAction kSaveAction{kDefinitionSave, "Save", 1, kEditSave};
constexpr CloseAction kCancelAction{kDefinitionCancel, "Cancel", 0, kEditCancel};
constexpr CloseAction kRenameAction{kDefinitionRename, "Rename", 1, kEditRename};

void WriteReportingLines(LoadRun& run) {
    const std::int32_t reporting = run.settings.general.reporting;
    // Whole minutes: a reporting of 90 seconds prints as 1.
    const int minutes = reporting / 60;
    StatisticsSet& r = run.stats.report;
    char time[kTimeTextSize];
    TakeTimeText(time);
    char line[kReportTextSize];
    // This and close below refer to the live figures, so the sum and all three lines must be done
    // before the resets at the end.
    const OperationStats& open = r[kLoadDefinitionOpen];
    const std::uint32_t openAverage = AverageMs(open.timeMs, open.count);
    wsprintfA(line, "%s %d Minute Definition Open; Count: %u Time: %u.%3.3u Average: %u.%3.3u",
              time, minutes, open.count, open.timeMs / 1000, open.timeMs % 1000,
              openAverage / 1000, openAverage % 1000);
    WriteRunLine(run, line);
    const OperationStats& close = r[kLoadDefinitionClose];
    const std::uint32_t closeAverage = AverageMs(close.timeMs, close.count);
    wsprintfA(line,
              "%s %d Minute Definition Close; Count: %u Time: %u.%3.3u Average: %u.%3.3u, "
              "Save %u, Cancel %u, Rename %u",
              time, minutes, close.count, close.timeMs / 1000, close.timeMs % 1000,
              closeAverage / 1000, closeAverage % 1000, r.closeActions[kDefinitionSave].count,
              r.closeActions[kDefinitionCancel].count, r.closeActions[kDefinitionRename].count);
    WriteRunLine(run, line);
    const OperationStats total = SumOf(open, close);
    const std::uint32_t utilization = Utilization(total.timeMs, reporting);
    const std::uint32_t totalAverage = AverageMs(total.timeMs, total.count);
    wsprintfA(line,
              "%s %d Minute Definition Totals; Count: %u Time: %u.%3.3u Utilization: "
              "%u.%3.3u%% Average: %u.%3.3u",
              time, minutes, total.count, total.timeMs / 1000, total.timeMs % 1000,
              utilization / 1000, utilization % 1000, totalAverage / 1000, totalAverage % 1000);
    WriteRunLine(run, line);
    // The resets start the next interval; the counts per close action go together with the close
    // figures they break down.
    r[kLoadDefinitionOpen] = {};
    r[kLoadDefinitionClose] = {};
    for (OperationStats& action : r.closeActions) action = {};
}

const CloseAction& ChooseCloseAction(const DefinitionSettings& s) {
    // The draw is 1 to 100. With a savePercent of 50 and a cancelPercent of 30, 1 to 50 saves, 51
    // to 80 cancels and 81 to 100 renames, so a rename gets what the other two leave over.
    const int r = crt::rand() % 100 + 1;
    if (r <= s.savePercent) return kSaveAction;
    if (r <= s.savePercent + s.cancelPercent) return kCancelAction;
    return kRenameAction;
}

// A new name: a letter and a digit drawn, "-REN-" and the text of a new GUID.
void BuildNewName(char (&name)[kEditNameBufferSize]) {
    const char letter = static_cast<char>('A' + crt::rand() % 26);
    const char digit = static_cast<char>('0' + crt::rand() % 10);
    char guid[kGuidTextSize] = {};
    // Without a GUID the text is emptied, and the name ends after "-REN-".
    if (bGetStringGUID(guid, kGuidTextSize) == 0) guid[0] = '\0';
    // snprintf stops at the size of the buffer, so a text that is too long is cut and still ends
    // in a null.
    std::snprintf(name, sizeof name, "%c%c-REN-%s", letter, digit, guid);
}

void WriteBeginLine(LoadRun& run, int index, const char* what, DdId ddId) {
    char time[kTimeTextSize];
    TakeTimeText(time);
    char line[kReportTextSize];
    wsprintfA(line, "%s [%d] BEGIN %s Definition <%d>", time, index, what,
              static_cast<int>(ddId));
    WriteRunLine(run, line);
}

// Holding time as planned when the definition was opened.
std::int32_t PlannedHolding(const SessionSlot& slot) { return slot.closeAt - slot.nextAction + 1; }

void CloseHeldDefinition(LoadRun& run, int index, SessionSlot& slot, std::int32_t nextGap) {
    const DdId ddId = slot.openId;
    const CloseAction& action = ChooseCloseAction(run.settings.definition);
    char newName[kEditNameBufferSize] = {};
    // Only a rename fills newName; for a save or a cancel the call below gets it empty.
    if (action.code == kEditRename) {
        // The editor is asked for the name it holds before a rename, as a user's rename
        // begins; the answer is not needed.
        char current[kEditNameBufferSize] = {};
        GetNameIdKivoEditSession(ddId, current);
        BuildNewName(newName);
    }
    if (run.settings.general.beforeLog != 0) WriteBeginLine(run, index, action.name, ddId);
    ControlBlock* cb = run.state.controlBlock;
    // The counters are read outside the two tick readings, so that reading them adds nothing to
    // the elapsed time.
    const PerfCounters before = ReadPerfCounters(cb);
    const DWORD start = GetTickCount();
    const int result = ExecutedIdKivoEditSession(ddId, action.commit, action.code, newName);
    const DWORD end = GetTickCount();
    const PerfCounters growth = PerfGrowth(ReadPerfCounters(cb), before);
    const std::uint32_t elapsed = ElapsedMs(start, end);
    char time[kTimeTextSize];
    char line[kReportTextSize];
    if (result == 0) {
        // An edit session whose end did not take is cancelled, so that it does not stay open once
        // the slot is cleared below. The end tick was read earlier, so this call is not in the
        // elapsed time.
        ExecutedIdKivoEditSession(ddId, 0, kEditCancel, newName);
        CountDefinitionUnavailable(run.stats);
        // The edit session holds the definition's lock already, so the end was not refused
        // by another user: the host found no edit session, or could not write the change.
        CountOperationFailure(run.figures, kLoadDefinitionClose);
        TakeTimeText(time);
        wsprintfA(line, "%s [%d] Definition <%d> %s unavailable, canceled edit session", time,
                  index, static_cast<int>(ddId), action.name);
        WriteRunLine(run, line);
    }
    TakeTimeText(time);
    // With nextAction 120 and closeAt 150 the line says after 31 secs, both ends counted. It has
    // to be written before RunDefinitionSession moves the slot to its next times.
    wsprintfA(line,
              "%s [%d] %s Definition <%d> (%u.%3.3u, Opens %u, %u) after %d secs, next in %d secs",
              time, index, action.name, static_cast<int>(ddId), elapsed / 1000, elapsed % 1000,
              growth.openCount, growth.lockCount, PlannedHolding(slot), nextGap);
    WriteRunLine(run, line);
    // 0 means nothing is held, so a later close step or the stop passes over the close.
    slot.openId = 0;
    RecordOperation(run, kLoadDefinitionClose, elapsed);
    RecordCloseAction(run.stats, action.action, elapsed);
}

void OpenDefinition(LoadRun& run, int index, SessionSlot& slot) {
    const DdIdPool& pool = run.pools.definitions;
    // An empty pool has nothing to draw from, and count is the divisor below.
    if (pool.count <= 0) return;
    ControlBlock* cb = run.state.controlBlock;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        // Each attempt draws from the whole pool again, so a definition just found locked may come
        // up once more.
        slot.openId = pool.ids[crt::rand() % pool.count];
        if (run.settings.general.beforeLog != 0) WriteBeginLine(run, index, "Open", slot.openId);
        const PerfCounters before = ReadPerfCounters(cb);
        const DWORD start = GetTickCount();
        KivoWindow cell = 0;
        const int result = KivoS_OpenDefinition(slot.openId, 0, &cell);
        const DWORD end = GetTickCount();
        const PerfCounters growth = PerfGrowth(ReadPerfCounters(cb), before);
        char time[kTimeTextSize];
        TakeTimeText(time);
        char line[kReportTextSize];
        if (result == kDefinitionLocked) {
            wsprintfA(line, "%s [%d] Open Definition <%d> unavailable (locked)", time, index,
                      static_cast<int>(slot.openId));
            WriteRunLine(run, line);
            CountLockConflict(run.figures, kLoadDefinitionOpen);
            // When the last attempt also meets a lock, the session holds nothing until closeAt,
            // where RunDefinitionSession sets its next times.
            slot.openId = 0;
            continue;
        }
        if (result != kDefinitionOpened) {
            // Holding nothing, the session only reschedules at closeAt and tries again at
            // its next interval.
            char reason[kFailureReasonSize];
            DescribeDefinitionOpenFailure(cb, result, reason);
            wsprintfA(line, "%s [%d] Open Definition <%d> failed (%s)", time, index,
                      static_cast<int>(slot.openId), reason);
            WriteRunLine(run, line);
            CountOperationFailure(run.figures, kLoadDefinitionOpen);
            slot.openId = 0;
            return;
        }
        const std::uint32_t elapsed = ElapsedMs(start, end);
        wsprintfA(line, "%s [%d] Open Definition <%d> (%u.%3.3u, Opens %u, %u) for %d secs",
                  time, index, static_cast<int>(slot.openId), elapsed / 1000, elapsed % 1000,
                  growth.openCount, growth.lockCount, PlannedHolding(slot));
        WriteRunLine(run, line);
        RecordOperation(run, kLoadDefinitionOpen, elapsed);
        return;
    }
}

}  // namespace

void RunDefinitionSession(LoadRun& run, int index, int fromTick) {
    const std::int32_t clock = run.state.clock;
    // Interval lines belong to the tick; the call from the stop passes 0 and writes none.
    if (fromTick == 1 && index == 0 && clock > 0 &&
        clock % run.settings.general.reporting == 0) {
        WriteReportingLines(run);
    }
    SessionSlot& slot = run.sessions[kDefinitionSession][index];
    const DefinitionSettings& s = run.settings.definition;
    // The close step comes before the open step because it sets nextAction: with a gap of 0 the
    // next definition is opened in this same second.
    if (fromTick == 0 || clock == slot.closeAt) {
        // Drawn once and used twice, so the gap that the close line announces is the one added to
        // the clock below.
        const std::int32_t nextGap = draw(s.intervalMin, s.intervalMax);
        if (slot.openId != 0) CloseHeldDefinition(run, index, slot, nextGap);
        if (fromTick == 0) return;
        if (run.pools.definitions.count > 0) {
            // At clock 200, a gap of 20 and a duration of 30 give an open at 220 and a close at
            // 250.
            slot.nextAction = clock + nextGap;
            slot.closeAt = slot.nextAction + draw(s.durationMin, s.durationMax);
        }
    }
    if (clock == slot.nextAction) OpenDefinition(run, index, slot);
}
