#include "loadgen/run/population_scan.h"

#include <cstring>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_store.h"
#include "frame/host/win32.h"
#include "frame/host_quit.h"
#include "frame/kivoverify.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "loadgen/output/run_header.h"
#include "loadgen/output/start_errors.h"
#include "loadgen/output/time_text.h"
#include "loadgen/output/run_line.h"
#include "loadgen/run/load_run.h"
#include "loadgen/run/lock_wait.h"

namespace {

// Call tags of the scan's store calls.
constexpr int kTagScanFirst = 20003;
constexpr int kTagScanNext = 20004;
constexpr int kTagScanDone = 20003;
constexpr int kLockMode = 1;
constexpr int kLockId = 52;
constexpr int kCloseTag = 2;
// Room for the store's error text inside a report line.
constexpr int kStoreErrorSize = 900;

constexpr int kFkPropDiagramType = 4;
constexpr int kFkPropOtherDiagramType = 26;

bool InList(const RestrictedTypeList& list, int type) {
    for (int i = 0; i < list.count; ++i) {
        if (list.types[i] == type) return true;
    }
    return false;
}

void TakeDiagram(LoadRun& run, const EntityRecord& record) {
    AppendToPool(&run.pools.diagrams, record.ddId);
    const FkPropSettings& fkProp = run.settings.fkProp;
    const int type = record.minorType;
    if (type != kFkPropDiagramType && type != kFkPropOtherDiagramType) return;
    if (fkProp.restrictedType != 0 && fkProp.restrictedType != type) return;
    if (fkProp.restrictedDdId != 0 && static_cast<DdId>(fkProp.restrictedDdId) != record.ddId) {
        return;
    }
    AppendToPool(&run.pools.fkProps, record.ddId);
}

void TakeDefinition(LoadRun& run, const EntityRecord& record) {
    const RestrictedTypeList& allowed = run.settings.definition.restrictedTypes;
    const bool taken = allowed.count > 0
                           ? InList(allowed, record.minorType)
                           : Slct4ClassTypeMayBeNewed(kMajorDefinition, record.minorType) != 0;
    if (taken) AppendToPool(&run.pools.definitions, record.ddId);
}

void TakeEntity(LoadRun& run, const EntityRecord& record) {
    ++run.state.entitiesScanned;
    char name[kEntityNameMax + 1];
    std::memcpy(name, record.name, kEntityNameMax);
    name[kEntityNameMax] = '\0';
    SetKivoStatline(name);
    if (record.majorType == kMajorDiagram) TakeDiagram(run, record);
    if (record.majorType == kMajorDefinition) TakeDefinition(run, record);
}

// Every diagram and every definition, no symbol. The mask holds its own bits: the tables it is
// built from are needed only for the call.
EntityTypeMask DiagramsAndDefinitions() {
    unsigned char diagramTypes[kDiagramTypeTableSize];
    unsigned char definitionTypes[kDefinitionTypeTableSize];
    std::memset(diagramTypes, 1, sizeof diagramTypes);
    std::memset(definitionTypes, 1, sizeof definitionTypes);
    EntityTypeMask mask{};
    KIVODBIO_FullMask(&mask, diagramTypes, nullptr, definitionTypes);
    return mask;
}

// A start that the host is asked to end gives up where it stands: a part of the scan is no
// run.
void ReportStartStopped() {
    SetKivoStatline("");
    ReportStartError("Load Generation stopped before it began: the host was asked to quit");
}

// Reads every entity into the pools. False when a read failed, which is no end: the error
// line gives the store's own text; false too when the host is asked to quit meanwhile.
bool ReadEntities(LoadRun& run, ControlBlock* cb) {
    const EntityTypeMask mask = DiagramsAndDefinitions();
    const char* startName = MessageText(kMsgPlaceholder);
    EntityRecord record{};
    int result = KIVODBIO_FirstEntity(cb, &record, startName, 0, 0, &mask, kTagScanFirst);
    while (result == 0) {
        if (HostAskedToQuit()) {
            KIVODBIO_DoneEntity(cb, &record, startName, 0, 0, &mask, kTagScanDone);
            ReportStartStopped();
            return false;
        }
        TakeEntity(run, record);
        result = KIVODBIO_NextEntity(cb, &record, startName, 0, 0, &mask, kTagScanNext);
    }
    // The store's text is taken before any other store call.
    char error[kStoreErrorSize] = {};
    if (result != kStoreEnd && KIVODBIO_GetLastError(cb, error, sizeof error) == 0) {
        wsprintfA(error, "result %d", result);
    }
    SetKivoStatline("");
    KIVODBIO_DoneEntity(cb, &record, startName, 0, 0, &mask, kTagScanDone);
    if (result == kStoreEnd) return true;
    char text[kReportTextSize];
    PrintMessage(text, kMsgStoreFailedIteration, error);
    ReportStartError(text);
    return false;
}

// The first refusal is said at once, in the run's outputs and on the status line: a start
// that waits is not a start that hangs.
void AnnounceLockWait(LoadRun& run) {
    char time[kTimeTextSize];
    TakeTimeText(time);
    char line[kReportTextSize];
    wsprintfA(line, "%s Load Generation waiting for the encyclopedia lock held by another user...",
              time);
    WriteRunLine(run, line);
    SetKivoStatline(line);
}

// Another start scanning, or a session's reorganization or creation, holds the lock for a
// while: the scan waits for it up to LockWait seconds before the start fails.
bool LockForScan(LoadRun& run, ControlBlock* cb, const char* path) {
    const std::int32_t lockWait = run.settings.general.lockWait;
    const auto take = [&] {
        return bGetLockEncyclopediaPath_E(path, 1, kLockMode, kLockId, cb) != 0;
    };
    const DWORD start = GetTickCount();
    const LockWait wait = TakeLockWaiting(lockWait, take, [&run] { AnnounceLockWait(run); });
    if (wait == LockWait::kTaken) return true;
    if (wait == LockWait::kStopped) {
        ReportStartStopped();
        return false;
    }
    const DWORD waitedMs = GetTickCount() - start;
    SetKivoStatline("");
    ReportStartError("Could not lock Encyclopedia");
    char text[kReportTextSize];
    wsprintfA(text,
              "Waited %u.%3.3u seconds (LockWait %d) for the encyclopedia lock: another start "
              "or session held it all that time",
              waitedMs / 1000, waitedMs % 1000, lockWait);
    ReportStartError(text);
    return false;
}

}  // namespace

bool ScanPopulation(LoadRun& run, ControlBlock* cb) {
    const char* path = cb->storePath;
    if (!LockForScan(run, cb, path)) return false;
    if (Open_dB3_Databases_E(path, cb, 0, 0, 1) != 0) {
        // The lock must not outlive a scan that never ran.
        bGetLockEncyclopediaPath_E(path, 0, kLockMode, kLockId, cb);
        char text[kReportTextSize];
        FormatMessage(text, kWsprintfMax, kMsgStoreNotOpened, EncyclopediaNameOf(cb));
        ReportStartError(text);
        return false;
    }
    const bool read = ReadEntities(run, cb);
    Close_dB3_Databases_E(cb, kCloseTag);
    bGetLockEncyclopediaPath_E(path, 0, kLockMode, kLockId, cb);
    return read;
}
