/*
 * Runs the load generator's sessions that add and delete definitions. A call acts only when the
 * load clock equals the session slot's nextAction; it then times the work, records the elapsed
 * time and sets the next action by a random draw. The two kinds of session meet in AddedPool: an
 * add stores the new identity at addIndex, and a delete takes its target at deleteIndex. Each
 * index moves round the ring on its own.
 */
#include "loadgen/add_delete_sessions.h"

#include <cstdint>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_edit.h"
#include "frame/host/win32.h"
#include "loadgen/add_definition_type.h"
#include "loadgen/lg_print_info.h"
#include "loadgen/load_gen_create_object.h"
#include "loadgen/load_gen_settings.h"
#include "loadgen/load_gen_state.h"
#include "loadgen/pools.h"
#include "loadgen/schedule.h"
#include "loadgen/session_lines.h"
#include "loadgen/session_table.h"
#include "loadgen/statistics_sets.h"
#include "loadgen/time_text.h"
#include "verify/report_format.h"

namespace {

constexpr int kGuidTextSize = 65;

// Session 0's line of the reporting interval, after which the interval starts afresh.
void ReportInterval(int index, const char* kind, OperationStats& stats) {
    const std::int32_t reporting = LoadGenSettings.general.reporting;
    const std::int32_t clock = LoadGenState.clock;
    // The clock test keeps out the start, where 0 % reporting would also be 0. With reporting at
    // 60, lines come at 60, 120 and so on.
    if (index != 0 || clock <= 0 || clock % reporting != 0) return;
    WriteKindIntervalLine(kind, stats);
}

void Reschedule(SessionSlot& slot, std::int32_t intervalMin, std::int32_t intervalMax) {
    // Without scanned entities nextAction keeps its value; once the clock has passed it, the
    // session no longer acts. Otherwise a draw of 5 at clock 100 gives 105.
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
    // On an empty slot the index stays, so the next delete looks at the same place again, where an
    // add may have stored an identity by then.
    if (target != 0) ring.deleteIndex = (ring.deleteIndex + 1) % kAddedPoolSize;
    return target;
}

}  // namespace

void RunAddDefinition(int index) {
    ReportInterval(index, "Add Definition", ReportStats.addDefinition);
    SessionSlot& slot = SessionTable[kAddDefinitionSession][index];
    if (LoadGenState.clock != slot.nextAction) return;
    // A type that may not be created leaves the slot as it is: its second has passed, so the
    // session stays idle for the rest of the run.
    const int type = DrawAddDefinitionType();
    if (type == 0) {
        // A run with a restricted type list goes idle without this line.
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
    // The clock starts after the BEGIN line and stops before the final one, so logging is not
    // measured. Creating, opening and saving count as one add.
    const DWORD start = GetTickCount();
    const DdId ddId = LoadGenCreateObject(kMajorDefinition, type, guid, 1);
    KeepAdded(ddId);
    KivoWindow cell = 0;
    KivoS_OpenDefinition(ddId, 0, &cell);
    ExecutedIdKivoEditSession(ddId, 1, kEditSave, "");
    const std::uint32_t elapsed = ElapsedMs(start, GetTickCount());
    RecordAddDefinition(elapsed);
    const AddDefinitionSettings& settings = LoadGenSettings.addDefinition;
    // Must come before the final line, which prints the seconds left until nextAction.
    Reschedule(slot, settings.intervalMin, settings.intervalMax);
    TakeTimeText(time);
    // Milliseconds are printed as seconds with three decimals: 1234 gives 1.234 and 5 gives 0.005.
    wsprintfA(line, "%s [%d] Add Definition (%u.%3.3u) Definition <%u> \"%s\", next in %d secs",
              time, index, elapsed / 1000, elapsed % 1000, ddId, typeName,
              slot.nextAction - LoadGenState.clock);
    LGPrintInfo(line);
}

void RunDeleteDefinition(int index) {
    ReportInterval(index, "Delete Definition", ReportStats.deleteDefinition);
    SessionSlot& slot = SessionTable[kDeleteDefinitionSession][index];
    if (LoadGenState.clock != slot.nextAction) return;
    const DdId target = TakeToDelete();
    const DeleteDefinitionSettings& settings = LoadGenSettings.deleteDefinition;
    // Set even when there is nothing to delete, so that the session keeps looking until an add has
    // filled the slot. RunAddDefinition, in contrast, leaves its slot alone when it draws no type.
    Reschedule(slot, settings.intervalMin, settings.intervalMax);
    // An empty turn is neither logged nor recorded, so it does not enter the delete statistics.
    if (target == 0) return;
    char time[kTimeTextSize];
    char line[kReportTextSize];
    if (LoadGenSettings.general.beforeLog != 0) {
        TakeTimeText(time);
        wsprintfA(line, "%s [%d] BEGIN Delete Definition <%u>", time, index, target);
        LGPrintInfo(line);
    }
    // Opening and deleting are timed together, as one delete.
    const DWORD start = GetTickCount();
    KivoWindow cell = 0;
    KivoS_OpenDefinition(target, 0, &cell);
    ExecutedIdKivoEditSession(target, 0, kEditDelete, "");
    const std::uint32_t elapsed = ElapsedMs(start, GetTickCount());
    RecordDeleteDefinition(elapsed);
    TakeTimeText(time);
    wsprintfA(line, "%s [%d] Delete Definition (%u.%3.3u) Definition <%u>, next in %d secs", time,
              index, elapsed / 1000, elapsed % 1000, target, slot.nextAction - LoadGenState.clock);
    LGPrintInfo(line);
}
