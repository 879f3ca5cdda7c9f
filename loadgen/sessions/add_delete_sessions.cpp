/*
 * Serves the two kinds of session that grow and shrink the store's definitions, linked by the
 * run's added ring: an add puts its new id at addIndex and a delete takes its target from
 * deleteIndex. Each entry point first lets session 0 write the interval line, then acts only in
 * the second when the load clock equals the slot's nextAction. An add or delete that starts is
 * timed and counted as an operation, a failure or a lock conflict, unless a stop cuts the add
 * short. The slot must be moved before the closing line is written, because that line prints the
 * seconds until nextAction.
 */
#include "loadgen/sessions/add_delete_sessions.h"

#include <cstdint>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_edit.h"
#include "frame/host/win32.h"
#include "frame/kivoverify.h"
#include "frame/report_format.h"
#include "loadgen/output/session_lines.h"
#include "loadgen/output/statistics_sets.h"
#include "loadgen/output/time_text.h"
#include "loadgen/run/load_run.h"
#include "loadgen/run/schedule.h"
#include "loadgen/sessions/add_definition_type.h"
#include "loadgen/sessions/load_gen_create_object.h"

namespace {

constexpr int kGuidTextSize = 65;

// Session 0's line of the reporting interval, after which the interval starts afresh.
void ReportInterval(LoadRun& run, int index, LoadKind kind) {
    const std::int32_t reporting = run.settings.general.reporting;
    const std::int32_t clock = run.state.clock;
    // Second 0 is left out, as 0 % reporting is 0 too although no interval has passed; with a
    // reporting of 300 the line comes at 300, 600 and so on.
    if (index != 0 || clock <= 0 || clock % reporting != 0) return;
    WriteKindIntervalLine(run, kind);
}

void Reschedule(const LoadGenRunState& state, SessionSlot& slot, std::int32_t intervalMin,
                std::int32_t intervalMax) {
    // With no entities scanned, nextAction stays at the current second; the clock moves past it
    // and the session is not due again.
    if (state.entitiesScanned > 0) slot.nextAction = state.clock + draw(intervalMin, intervalMax);
}

// The unrestricted draw gave up: the session stays idle for the rest of the run, and says so
// once.
void WriteNoTypeLine(LoadRun& run, int index) {
    char time[kTimeTextSize];
    TakeTimeText(time);
    char line[kReportTextSize];
    wsprintfA(line, "%s [%d] Add Definition found no type that may be created in %d draws", time,
              index, kMaxTypeDraws);
    WriteRunLine(run, line);
}

void KeepAdded(AddedRing& ring, DdId ddId) {
    if (ring.pool.ids == nullptr) return;
    // The ring wraps by overwriting: kAddedPoolSize adds later, the same slot is written again.
    ring.pool.ids[ring.addIndex] = ddId;
    ring.addIndex = (ring.addIndex + 1) % kAddedPoolSize;
}

// The next definition to delete, 0 when the ring holds none at deleteIndex.
DdId TakeToDelete(AddedRing& ring) {
    if (ring.pool.ids == nullptr) return 0;
    const DdId target = ring.pool.ids[ring.deleteIndex];
    // An empty slot leaves deleteIndex where it is, so the next due delete looks at the same slot
    // again.
    if (target != 0) ring.deleteIndex = (ring.deleteIndex + 1) % kAddedPoolSize;
    return target;
}

// Why a creation gave nothing, for the add's failure line.
void DescribeRefusal(const LoadRun& run, CreationRefusal refusal,
                     char (&reason)[kFailureReasonSize]) {
    const int lockWait = run.settings.general.lockWait;
    switch (refusal) {
        case CreationRefusal::kLockNotFree:
            wsprintfA(reason, "the encyclopedia lock was not free within %d secs", lockWait);
            return;
        case CreationRefusal::kRegionNotFree:
            wsprintfA(reason, "the critical region was not free within %d secs", lockWait);
            return;
        // Of these three only kNotCreated arrives from RunAddDefinition, which deals with kStopped
        // earlier and calls this only for a refusal other than kNone.
        case CreationRefusal::kNone:
        case CreationRefusal::kNotCreated:
        case CreationRefusal::kStopped:
            DescribeStoreFailure(run.state.controlBlock, "not created", 0, reason);
            return;
    }
}

constexpr int kDefinitionOpened = 0;
constexpr int kDefinitionLocked = 1;
constexpr int kEditDone = 1;

enum class DeleteOutcome { kDeleted, kLocked, kFailed };

// Opens the target's edit session and ends it with a delete. An edit session that did not
// delete is cancelled, so that the definition's lock is given back.
DeleteOutcome DeleteTarget(ControlBlock* cb, DdId target, char (&reason)[kFailureReasonSize]) {
    KivoWindow cell = 0;
    const int opened = KivoS_OpenDefinition(target, 0, &cell);
    // The open gave no edit session, so there is none to cancel, and reason stays unwritten.
    if (opened == kDefinitionLocked) return DeleteOutcome::kLocked;
    if (opened != kDefinitionOpened) {
        DescribeDefinitionOpenFailure(cb, opened, reason);
        return DeleteOutcome::kFailed;
    }
    if (ExecutedIdKivoEditSession(target, 0, kEditDelete, "") == kEditDone) {
        return DeleteOutcome::kDeleted;
    }
    // The reason is taken from the control block before the cancel makes a further call to the
    // host.
    DescribeStoreFailure(cb, "not deleted", 0, reason);
    ExecutedIdKivoEditSession(target, 0, kEditCancel, "");
    return DeleteOutcome::kFailed;
}

}  // namespace

void RunAddDefinition(LoadRun& run, int index) {
    ReportInterval(run, index, kLoadAddDefinition);
    const LoadGenRunState& state = run.state;
    SessionSlot& slot = run.sessions[kAddDefinitionSession][index];
    // The test is for equality, so a slot whose second has passed is not served late.
    if (state.clock != slot.nextAction) return;
    // A type that may not be created leaves the slot as it is: its second has passed, so the
    // session stays idle for the rest of the run.
    const int type = DrawAddDefinitionType(run);
    if (type == 0) {
        // A restricted list whose drawn type is refused ends the session without this line, since
        // it made one draw and not kMaxTypeDraws.
        if (run.settings.addDefinition.restrictedTypes.count == 0) WriteNoTypeLine(run, index);
        return;
    }
    const char* typeName = lpGetMinorTypeName(kMajorDefinition, type);
    char guid[kGuidTextSize] = {};
    bGetStringGUID(guid, sizeof guid);
    char time[kTimeTextSize];
    char line[kReportTextSize];
    if (run.settings.general.beforeLog != 0) {
        TakeTimeText(time);
        wsprintfA(line, "%s [%d] BEGIN Add Definition %s(%d)", time, index, typeName, type);
        WriteRunLine(run, line);
    }
    // The time starts before the creation, so a wait for the lock or the critical region counts in
    // the add's elapsed time, along with the open and the save.
    const DWORD start = GetTickCount();
    CreationRefusal refusal = CreationRefusal::kNone;
    const DdId ddId = CreateLoadObject(
        run.settings.general.lockWait, kMajorDefinition, type, guid,
        [&run, index](const char* what) {
            WriteTimedLine(run, "%s [%d] Add Definition waiting for %s", index, what);
        },
        &refusal);
    const AddDefinitionSettings& settings = run.settings.addDefinition;
    // A stop during the creation is neither an add nor a failure: no figure changes here and the
    // slot is not moved.
    if (refusal == CreationRefusal::kStopped) {
        WriteStoppedLine(run, index, "Add Definition");
        return;
    }
    if (refusal != CreationRefusal::kNone) {
        // Nothing was created: there is nothing to open, to count, or to delete later.
        CountOperationFailure(run.figures, kLoadAddDefinition);
        // Moved before the line below, which prints nextAction - clock: at clock 100 with a drawn
        // interval of 20 it says 20. When Reschedule leaves the slot alone it says 0.
        Reschedule(state, slot, settings.intervalMin, settings.intervalMax);
        char reason[kFailureReasonSize];
        DescribeRefusal(run, refusal, reason);
        WriteTimedLine(run, "%s [%d] Add Definition failed \"%s\" (%s), next in %d secs", index,
                       typeName, reason, slot.nextAction - state.clock);
        return;
    }
    KeepAdded(run.pools.added, ddId);
    KivoWindow cell = 0;
    KivoS_OpenDefinition(ddId, 0, &cell);
    ExecutedIdKivoEditSession(ddId, 1, kEditSave, "");
    // Read before the figures and the closing line, so that logging does not count as part of the
    // add.
    const std::uint32_t elapsed = ElapsedMs(start, GetTickCount());
    RecordOperation(run, kLoadAddDefinition, elapsed);
    Reschedule(state, slot, settings.intervalMin, settings.intervalMax);
    TakeTimeText(time);
    wsprintfA(line, "%s [%d] Add Definition (%u.%3.3u) Definition <%u> \"%s\", next in %d secs",
              time, index, elapsed / 1000, elapsed % 1000, ddId, typeName,
              slot.nextAction - state.clock);
    WriteRunLine(run, line);
}

void RunDeleteDefinition(LoadRun& run, int index) {
    ReportInterval(run, index, kLoadDeleteDefinition);
    const LoadGenRunState& state = run.state;
    SessionSlot& slot = run.sessions[kDeleteDefinitionSession][index];
    if (state.clock != slot.nextAction) return;
    const DdId target = TakeToDelete(run.pools.added);
    const DeleteDefinitionSettings& settings = run.settings.deleteDefinition;
    // Unlike in an add, the slot moves before the outcome is known, so a session that finds the
    // ring empty also gets its next interval.
    Reschedule(state, slot, settings.intervalMin, settings.intervalMax);
    if (target == 0) return;
    char time[kTimeTextSize];
    char line[kReportTextSize];
    if (run.settings.general.beforeLog != 0) {
        TakeTimeText(time);
        wsprintfA(line, "%s [%d] BEGIN Delete Definition <%u>", time, index, target);
        WriteRunLine(run, line);
    }
    const DWORD start = GetTickCount();
    // Left unset here: DeleteTarget fills it only for kFailed, and only that branch prints it.
    char reason[kFailureReasonSize];
    const DeleteOutcome outcome = DeleteTarget(state.controlBlock, target, reason);
    const std::uint32_t elapsed = ElapsedMs(start, GetTickCount());
    const std::int32_t next = slot.nextAction - state.clock;
    // A definition not deleted is not tried again: the ring goes on with the next one.
    if (outcome == DeleteOutcome::kLocked) {
        CountLockConflict(run.figures, kLoadDeleteDefinition);
        WriteTimedLine(run, "%s [%d] Delete Definition <%u> unavailable (locked), next in %d secs",
                       index, target, next);
        return;
    }
    if (outcome == DeleteOutcome::kFailed) {
        CountOperationFailure(run.figures, kLoadDeleteDefinition);
        WriteTimedLine(run, "%s [%d] Delete Definition <%u> failed (%s), next in %d secs", index,
                       target, reason, next);
        return;
    }
    RecordOperation(run, kLoadDeleteDefinition, elapsed);
    TakeTimeText(time);
    wsprintfA(line, "%s [%d] Delete Definition (%u.%3.3u) Definition <%u>, next in %d secs", time,
              index, elapsed / 1000, elapsed % 1000, target, slot.nextAction - state.clock);
    WriteRunLine(run, line);
}
