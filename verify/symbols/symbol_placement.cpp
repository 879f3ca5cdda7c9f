#include "verify/symbols/symbol_placement.h"

#include <cstring>

#include "frame/host/kivo_store.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/relationships/gathered_relationships.h"
#include "verify/report/report_lines.h"
#include "verify/run/search_mode.h"
#include "verify/run/store_failure.h"
#include "verify/run/verify_run.h"

namespace {


constexpr int kTagPlacement = 7;
constexpr int kReportLimit = 1283;

// Queues the symbol for deletion after the iteration; a symbol without identifier is never
// queued.
void QueueSymbolDeletion(const ScannedEntity& entity, Message<"%u %s"> queuedMessage,
                         int fullMessage) {
    SymbolDeleteList& list = *VerifyRun.symbolDeleteList;
    if (list.count >= SymbolDeleteList::kCapacity) {
        ReportError(MessageText(fullMessage));
        return;
    }
    if (entity.ddId == 0) return;
    list.ddId[list.count++] = entity.ddId;
    char text[kReportTextSize];
    PrintMessage(text, queuedMessage, entity.ddId, entity.name);
    ReportIndentedLine(text);
}

void ReportSymbolWithoutDiagram(const ScannedEntity& entity) {
    char text[kReportLimit + 1];
    FormatMessage(text, kReportLimit, kMsgSymbolWithoutDiagram, entity.ddId, entity.minorType,
                  entity.name);
    ReportError(text);
    if (VerifyRun.repairSwitches[kRepairDeleteOrphanSymbol] != 0) {
        QueueSymbolDeletion(entity, kMsgSymbolQueuedNoDiagram, kMsgSymbolDeleteListFull);
    }
}

void ReportSymbolOnTwoDiagrams(const ScannedEntity& entity, DdId firstDiagram,
                               DdId secondDiagram) {
    char text[kReportLimit + 1];
    FormatMessage(text, kReportLimit, kMsgSymbolOnTwoDiagrams, entity.ddId, entity.minorType,
                  entity.name, firstDiagram, secondDiagram);
    ReportError(text);
    if (VerifyRun.repairSwitches[kRepairDeleteSharedSymbol] != 0) {
        QueueSymbolDeletion(entity, kMsgSymbolQueuedTwoDiagrams,
                            kMsgSymbolDeleteListFullTwoDiagrams);
    }
}

// The symbol's first two diagrams from the gathered records; false when those do not answer
// for the store.
bool CheckGatheredPlacement(const ScannedEntity& entity) {
    if (PlainSearches()) return false;
    DdId diagrams[2] = {};
    const int count = CopyGatheredOtherEnds(entity.ddId, kRelSymbolToDiagram, diagrams, 2);
    if (count < 0) return false;
    if (count == 0) {
        ReportSymbolWithoutDiagram(entity);
    } else if (count == 2 && diagrams[1] != diagrams[0]) {
        ReportSymbolOnTwoDiagrams(entity, diagrams[0], diagrams[1]);
    }
    return true;
}

}  // namespace

void CheckSymbolPlacement(ScanState& scan, const ScannedEntity& entity) {
    if (CheckGatheredPlacement(entity)) return;
    unsigned char mask[kRelTypeMaskSize] = {};
    mask[kRelSymbolToDiagram] = 1;
    DdId symbol = entity.ddId;
    DdId firstDiagram = 0;
    std::uint16_t relType = 0;

    const int first = KIVODBIO_FirstRelationship(scan.controlBlock, &firstDiagram, &relType,
                                                 &symbol, 0, mask, kRelModeMasked, kTagPlacement);
    if (IsStoreFailure(first)) {
        ReportStoreFailure(kMsgStoreFailedRelationships, entity.ddId, first);
    } else if (first != 0) {
        ReportSymbolWithoutDiagram(entity);
    } else {
        DdId secondDiagram = 0;
        const int second = KIVODBIO_NextRelationship(scan.controlBlock, &secondDiagram, &relType,
                                                     &symbol, 0, mask, kRelModeMasked,
                                                     kTagPlacement);
        if (IsStoreFailure(second)) {
            ReportStoreFailure(kMsgStoreFailedRelationships, entity.ddId, second);
        } else if (second == 0 && secondDiagram != firstDiagram) {
            ReportSymbolOnTwoDiagrams(entity, firstDiagram, secondDiagram);
        }
    }
    KIVODBIO_DoneRelationship(scan.controlBlock, &firstDiagram, &relType, &symbol, 0, mask,
                              kRelModeMasked, kTagPlacement);
}
