/*
 * Checks that a scanned symbol is related to one diagram, taking the answer from the gathered
 * relationships where they have one and from the store otherwise. Both ways look at no more than
 * the first two relationships and end in the same two reports, one for no diagram and one for two
 * different ones. Each report writes its error first and then, if its own repair switch is on,
 * puts the symbol in the pass's delete list. Nothing is deleted here.
 */
#include "verify/symbols/symbol_placement.h"

#include <cstring>

#include "frame/host/kivo_store.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/relationships/gathered_relationships.h"
#include "verify/report/report_lines.h"
#include "verify/run/verify_pass.h"
#include "verify/run/store_failure.h"

namespace {


constexpr int kTagPlacement = 7;
constexpr int kReportLimit = 1283;

// Queues the symbol for deletion after the iteration; a symbol without identifier is never
// queued.
void QueueSymbolDeletion(VerifyPass& pass, const ScannedEntity& entity,
                         Message<"%u %s"> queuedMessage, int fullMessage) {
    SymbolDeleteList& list = *pass.symbolDeleteList;
    // The capacity is tested before the identifier, so with a full list even a symbol without
    // identifier brings the message about the full list.
    if (list.count >= SymbolDeleteList::kCapacity) {
        ReportError(pass, MessageText(fullMessage));
        return;
    }
    if (entity.ddId == 0) return;
    list.ddId[list.count++] = entity.ddId;
    char text[kReportTextSize];
    PrintMessage(text, queuedMessage, entity.ddId, entity.name);
    ReportIndentedLine(pass, text);
}

void ReportSymbolWithoutDiagram(VerifyPass& pass, const ScannedEntity& entity) {
    char text[kReportLimit + 1];
    FormatMessage(text, kReportLimit, kMsgSymbolWithoutDiagram, entity.ddId, entity.minorType,
                  entity.name);
    ReportError(pass, text);
    // The error is reported whether or not the repair is on; the switch decides only about
    // queueing.
    if (pass.repairSwitches[kRepairDeleteOrphanSymbol] != 0) {
        QueueSymbolDeletion(pass, entity, kMsgSymbolQueuedNoDiagram, kMsgSymbolDeleteListFull);
    }
}

void ReportSymbolOnTwoDiagrams(VerifyPass& pass, const ScannedEntity& entity, DdId firstDiagram,
                               DdId secondDiagram) {
    char text[kReportLimit + 1];
    FormatMessage(text, kReportLimit, kMsgSymbolOnTwoDiagrams, entity.ddId, entity.minorType,
                  entity.name, firstDiagram, secondDiagram);
    ReportError(pass, text);
    if (pass.repairSwitches[kRepairDeleteSharedSymbol] != 0) {
        QueueSymbolDeletion(pass, entity, kMsgSymbolQueuedTwoDiagrams,
                            kMsgSymbolDeleteListFullTwoDiagrams);
    }
}

// The symbol's first two diagrams from the gathered records; false when those do not answer
// for the store.
bool CheckGatheredPlacement(VerifyPass& pass, const ScannedEntity& entity) {
    // Plain searches bypass the gathered records, so the caller asks the store for every symbol.
    if (pass.PlainSearches()) return false;
    DdId diagrams[2] = {};
    // Two slots are enough, as a second, different diagram already settles the matter. A negative
    // count means no answer, which differs from 0, the answer that the symbol has no diagram.
    const int count =
        CopyGatheredOtherEnds(pass.gathered, entity.ddId, kRelSymbolToDiagram, diagrams, 2);
    if (count < 0) return false;
    if (count == 0) {
        ReportSymbolWithoutDiagram(pass, entity);
    } else if (count == 2 && diagrams[1] != diagrams[0]) {
        ReportSymbolOnTwoDiagrams(pass, entity, diagrams[0], diagrams[1]);
    }
    return true;
}

}  // namespace

void CheckSymbolPlacement(VerifyPass& pass, ScanState& scan, const ScannedEntity& entity) {
    if (CheckGatheredPlacement(pass, entity)) return;
    unsigned char mask[kRelTypeMaskSize] = {};
    // The mask has one entry per relationship type, and this is the only one selected, so
    // relationships of other types do not count as placements.
    mask[kRelSymbolToDiagram] = 1;
    DdId symbol = entity.ddId;
    DdId firstDiagram = 0;
    std::uint16_t relType = 0;

    const int first = KIVODBIO_FirstRelationship(scan.controlBlock, &firstDiagram, &relType,
                                                 &symbol, 0, mask, kRelModeMasked, kTagPlacement);
    if (IsStoreFailure(first)) {
        ReportStoreFailure(pass, kMsgStoreFailedRelationships, entity.ddId, first);
    } else if (first != 0) {
        // First gave neither a relationship nor a store failure, so the symbol has no diagram.
        ReportSymbolWithoutDiagram(pass, entity);
    } else {
        DdId secondDiagram = 0;
        // The second diagram goes into its own variable, because the first is still needed for the
        // comparison and the report.
        const int second = KIVODBIO_NextRelationship(scan.controlBlock, &secondDiagram, &relType,
                                                     &symbol, 0, mask, kRelModeMasked,
                                                     kTagPlacement);
        if (IsStoreFailure(second)) {
            ReportStoreFailure(pass, kMsgStoreFailedRelationships, entity.ddId, second);
        } else if (second == 0 && secondDiagram != firstDiagram) {
            ReportSymbolOnTwoDiagrams(pass, entity, firstDiagram, secondDiagram);
        }
    }
    // Every branch above comes through here, including those after a failed First or Next, so the
    // walk is closed once for each time it was opened.
    KIVODBIO_DoneRelationship(scan.controlBlock, &firstDiagram, &relType, &symbol, 0, mask,
                              kRelModeMasked, kTagPlacement);
}
