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
#include "loadgen/run/load_gen_state.h"
#include "loadgen/run/pools.h"
#include "loadgen/run/run_figures.h"
#include "loadgen/run/schedule.h"
#include "loadgen/run/session_table.h"
#include "loadgen/sessions/add_definition_type.h"
#include "loadgen/sessions/load_gen_create_object.h"
#include "loadgen/settings/load_gen_settings.h"

namespace {

constexpr int kGuidTextSize = 65;

// Session 0's line of the reporting interval, after which the interval starts afresh.
void ReportInterval(int index, LoadKind kind) {
    const std::int32_t reporting = LoadGenSettings.general.reporting;
    const std::int32_t clock = LoadGenState.clock;
    if (index != 0 || clock <= 0 || clock % reporting != 0) return;
    WriteKindIntervalLine(kind);
}

void Reschedule(SessionSlot& slot, std::int32_t intervalMin, std::int32_t intervalMax) {
    if (LoadGenState.entitiesScanned > 0) {
        slot.nextAction = LoadGenState.clock + draw(intervalMin, intervalMax);
    }
}

// The unrestricted draw gave up: the session stays idle for the rest of the run, and says so
// once.
void WriteNoTypeLine(int index) {
    char time[kTimeTextSize];
    TakeTimeText(time);
    char line[kReportTextSize];
    wsprintfA(line, "%s [%d] Add Definition found no type that may be created in %d draws", time,
              index, kMaxTypeDraws);
    LGPrintInfo(line);
}

void KeepAdded(DdId ddId) {
    AddedRing& ring = AddedPool;
    if (ring.pool.ids == nullptr) return;
    ring.pool.ids[ring.addIndex] = ddId;
    ring.addIndex = (ring.addIndex + 1) % kAddedPoolSize;
}

// The next definition to delete, 0 when the ring holds none at deleteIndex.
DdId TakeToDelete() {
    AddedRing& ring = AddedPool;
    if (ring.pool.ids == nullptr) return 0;
    const DdId target = ring.pool.ids[ring.deleteIndex];
    if (target != 0) ring.deleteIndex = (ring.deleteIndex + 1) % kAddedPoolSize;
    return target;
}

// Why a creation gave nothing, for the add's failure line.
void DescribeRefusal(CreationRefusal refusal, char (&reason)[kFailureReasonSize]) {
    const int lockWait = LoadGenSettings.general.lockWait;
    switch (refusal) {
        case CreationRefusal::kLockNotFree:
            wsprintfA(reason, "the encyclopedia lock was not free within %d secs", lockWait);
            return;
        case CreationRefusal::kRegionNotFree:
            wsprintfA(reason, "the critical region was not free within %d secs", lockWait);
            return;
        case CreationRefusal::kNone:
        case CreationRefusal::kNotCreated:
        case CreationRefusal::kStopped:
            DescribeStoreFailure("not created", 0, reason);
            return;
    }
}

constexpr int kDefinitionOpened = 0;
constexpr int kDefinitionLocked = 1;
constexpr int kEditDone = 1;

enum class DeleteOutcome { kDeleted, kLocked, kFailed };

// Opens the target's edit session and ends it with a delete. An edit session that did not
// delete is cancelled, so that the definition's lock is given back.
DeleteOutcome DeleteTarget(DdId target, char (&reason)[kFailureReasonSize]) {
    KivoWindow cell = 0;
    const int opened = KivoS_OpenDefinition(target, 0, &cell);
    if (opened == kDefinitionLocked) return DeleteOutcome::kLocked;
    if (opened != kDefinitionOpened) {
        DescribeDefinitionOpenFailure(opened, reason);
        return DeleteOutcome::kFailed;
    }
    if (ExecutedIdKivoEditSession(target, 0, kEditDelete, "") == kEditDone) {
        return DeleteOutcome::kDeleted;
    }
    DescribeStoreFailure("not deleted", 0, reason);
    ExecutedIdKivoEditSession(target, 0, kEditCancel, "");
    return DeleteOutcome::kFailed;
}

}  // namespace

void RunAddDefinition(int index) {
    ReportInterval(index, kLoadAddDefinition);
    SessionSlot& slot = SessionTable[kAddDefinitionSession][index];
    if (LoadGenState.clock != slot.nextAction) return;
    // A type that may not be created leaves the slot as it is: its second has passed, so the
    // session stays idle for the rest of the run.
    const int type = DrawAddDefinitionType();
    if (type == 0) {
        if (LoadGenSettings.addDefinition.restrictedTypes.count == 0) WriteNoTypeLine(index);
        return;
    }
    const char* typeName = lpGetMinorTypeName(kMajorDefinition, type);
    char guid[kGuidTextSize] = {};
    bGetStringGUID(guid, sizeof guid);
    char time[kTimeTextSize];
    char line[kReportTextSize];
    if (LoadGenSettings.general.beforeLog != 0) {
        TakeTimeText(time);
        wsprintfA(line, "%s [%d] BEGIN Add Definition %s(%d)", time, index, typeName, type);
        LGPrintInfo(line);
    }
    const DWORD start = GetTickCount();
    CreationRefusal refusal = CreationRefusal::kNone;
    const DdId ddId = CreateLoadObject(
        kMajorDefinition, type, guid,
        [index](const char* what) {
            WriteTimedLine("%s [%d] Add Definition waiting for %s", index, what);
        },
        &refusal);
    const AddDefinitionSettings& settings = LoadGenSettings.addDefinition;
    if (refusal == CreationRefusal::kStopped) {
        WriteStoppedLine(index, "Add Definition");
        return;
    }
    if (refusal != CreationRefusal::kNone) {
        // Nothing was created: there is nothing to open, to count, or to delete later.
        CountOperationFailure(kLoadAddDefinition);
        Reschedule(slot, settings.intervalMin, settings.intervalMax);
        char reason[kFailureReasonSize];
        DescribeRefusal(refusal, reason);
        WriteTimedLine("%s [%d] Add Definition failed \"%s\" (%s), next in %d secs", index,
                       typeName, reason, slot.nextAction - LoadGenState.clock);
        return;
    }
    KeepAdded(ddId);
    KivoWindow cell = 0;
    KivoS_OpenDefinition(ddId, 0, &cell);
    ExecutedIdKivoEditSession(ddId, 1, kEditSave, "");
    const std::uint32_t elapsed = ElapsedMs(start, GetTickCount());
    RecordOperation(kLoadAddDefinition, elapsed);
    Reschedule(slot, settings.intervalMin, settings.intervalMax);
    TakeTimeText(time);
    wsprintfA(line, "%s [%d] Add Definition (%u.%3.3u) Definition <%u> \"%s\", next in %d secs",
              time, index, elapsed / 1000, elapsed % 1000, ddId, typeName,
              slot.nextAction - LoadGenState.clock);
    LGPrintInfo(line);
}

void RunDeleteDefinition(int index) {
    ReportInterval(index, kLoadDeleteDefinition);
    SessionSlot& slot = SessionTable[kDeleteDefinitionSession][index];
    if (LoadGenState.clock != slot.nextAction) return;
    const DdId target = TakeToDelete();
    const DeleteDefinitionSettings& settings = LoadGenSettings.deleteDefinition;
    Reschedule(slot, settings.intervalMin, settings.intervalMax);
    if (target == 0) return;
    char time[kTimeTextSize];
    char line[kReportTextSize];
    if (LoadGenSettings.general.beforeLog != 0) {
        TakeTimeText(time);
        wsprintfA(line, "%s [%d] BEGIN Delete Definition <%u>", time, index, target);
        LGPrintInfo(line);
    }
    const DWORD start = GetTickCount();
    char reason[kFailureReasonSize];
    const DeleteOutcome outcome = DeleteTarget(target, reason);
    const std::uint32_t elapsed = ElapsedMs(start, GetTickCount());
    const std::int32_t next = slot.nextAction - LoadGenState.clock;
    // A definition not deleted is not tried again: the ring goes on with the next one.
    if (outcome == DeleteOutcome::kLocked) {
        CountLockConflict(kLoadDeleteDefinition);
        WriteTimedLine("%s [%d] Delete Definition <%u> unavailable (locked), next in %d secs",
                       index, target, next);
        return;
    }
    if (outcome == DeleteOutcome::kFailed) {
        CountOperationFailure(kLoadDeleteDefinition);
        WriteTimedLine("%s [%d] Delete Definition <%u> failed (%s), next in %d secs", index,
                       target, reason, next);
        return;
    }
    RecordOperation(kLoadDeleteDefinition, elapsed);
    TakeTimeText(time);
    wsprintfA(line, "%s [%d] Delete Definition (%u.%3.3u) Definition <%u>, next in %d secs", time,
              index, elapsed / 1000, elapsed % 1000, target, slot.nextAction - LoadGenState.clock);
    LGPrintInfo(line);
}
