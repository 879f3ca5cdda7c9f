/*
 * Walks the diagrams and definitions of an encyclopedia once and sorts their ids into the pools
 * for load generation. ScanPopulation locks the encyclopedia, opens its databases, reads, then
 * closes and unlocks in reverse order. For each record, TakeEntity updates the scan count and the
 * status line before passing it to the filter of its major type. The filters read LoadGenSettings,
 * so the settings must be in place before the scan.
 */
#include "loadgen/population_scan.h"

#include <cstring>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_store.h"
#include "frame/messages.h"
#include "loadgen/load_gen_settings.h"
#include "loadgen/load_gen_state.h"
#include "loadgen/pools.h"
#include "loadgen/run_header.h"
#include "verify/report_format.h"
#include "verify/report_lines.h"

namespace {

// Call tags of the scan's store calls.
constexpr int kTagScanFirst = 20003;
constexpr int kTagScanNext = 20004;
constexpr int kTagScanDone = 20003;
// The mode and id are passed alike when the lock is taken and when it is released.
constexpr int kLockMode = 1;
constexpr int kLockId = 52;
constexpr int kCloseTag = 2;

constexpr int kFkPropDiagramType = 4;
constexpr int kFkPropOtherDiagramType = 26;

bool InList(const RestrictedTypeList& list, int type) {
    for (int i = 0; i < list.count; ++i) {
        if (list.types[i] == type) return true;
    }
    return false;
}

// Each diagram enters DiagramPool; the tests after that decide only about FkPropPool. A
// restriction of 0 means none, and when both are set both must match. With restrictedType 26, a
// diagram of type 4 is in DiagramPool alone.
void TakeDiagram(const EntityRecord& record) {
    AppendToPool(&DiagramPool, record.ddId);
    const FkPropSettings& fkProp = LoadGenSettings.fkProp;
    const int type = record.minorType;
    if (type != kFkPropDiagramType && type != kFkPropOtherDiagramType) return;
    if (fkProp.restrictedType != 0 && fkProp.restrictedType != type) return;
    if (fkProp.restrictedDdId != 0 && static_cast<DdId>(fkProp.restrictedDdId) != record.ddId) {
        return;
    }
    AppendToPool(&FkPropPool, record.ddId);
}

// A list with entries replaces the host's check entirely: a listed type is taken without asking
// whether it may be newed. The host is asked only when the list is empty.
void TakeDefinition(const EntityRecord& record) {
    const RestrictedTypeList& allowed = LoadGenSettings.definition.restrictedTypes;
    const bool taken = allowed.count > 0
                           ? InList(allowed, record.minorType)
                           : Slct4ClassTypeMayBeNewed(kMajorDefinition, record.minorType) != 0;
    if (taken) AppendToPool(&DefinitionPool, record.ddId);
}

void TakeEntity(const EntityRecord& record) {
    ++LoadGenState.entitiesScanned;
    // The name is copied with room for a terminator, so one that fills all kEntityNameMax bytes
    // still ends.
    char name[kEntityNameMax + 1];
    std::memcpy(name, record.name, kEntityNameMax);
    name[kEntityNameMax] = '\0';
    SetKivoStatline(name);
    if (record.majorType == kMajorDiagram) TakeDiagram(record);
    if (record.majorType == kMajorDefinition) TakeDefinition(record);
}

// Every diagram and every definition, no symbol.
EntityTypeMask DiagramsAndDefinitions() {
    // Static, so the tables remain valid after the mask has been returned.
    static unsigned char diagramTypes[kDiagramTypeTableSize];
    static unsigned char definitionTypes[kDefinitionTypeTableSize];
    std::memset(diagramTypes, 1, sizeof diagramTypes);
    std::memset(definitionTypes, 1, sizeof definitionTypes);
    EntityTypeMask mask{};
    KIVODBIO_FullMask(&mask, diagramTypes, nullptr, definitionTypes);
    return mask;
}

void ReadEntities(ControlBlock* cb) {
    const EntityTypeMask mask = DiagramsAndDefinitions();
    const char* startName = MessageText(kMsgPlaceholder);
    EntityRecord record{};
    int result = KIVODBIO_FirstEntity(cb, &record, startName, 0, 0, &mask, kTagScanFirst);
    while (result == 0) {
        TakeEntity(record);
        result = KIVODBIO_NextEntity(cb, &record, startName, 0, 0, &mask, kTagScanNext);
    }
    SetKivoStatline("");
    // Runs even when the first call delivered no entity, with the same start name and mask as the
    // calls before it.
    KIVODBIO_DoneEntity(cb, &record, startName, 0, 0, &mask, kTagScanDone);
}

}  // namespace

// False means that the lock or the open failed; an error has then been reported and no entity was
// read.
bool ScanPopulation(ControlBlock* cb) {
    const char* path = cb->storePath;
    if (bGetLockEncyclopediaPath_E(path, 1, kLockMode, kLockId, cb) == 0) {
        ReportError("Could not lock Encyclopedia");
        return false;
    }
    if (Open_dB3_Databases_E(path, cb, 0, 0, 1) != 0) {
        // The lock must not outlive a scan that never ran.
        bGetLockEncyclopediaPath_E(path, 0, kLockMode, kLockId, cb);
        char text[kReportTextSize];
        FormatMessage(text, kWsprintfMax, kMsgStoreNotOpened, EncyclopediaNameOf(cb));
        ReportError(text);
        return false;
    }
    ReadEntities(cb);
    Close_dB3_Databases_E(cb, kCloseTag);
    bGetLockEncyclopediaPath_E(path, 0, kLockMode, kLockId, cb);
    return true;
}
