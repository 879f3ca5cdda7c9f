/*
 * Finds the symbols that the store relates to a diagram but that xpEntMap lacks, reports them and,
 * under the repair switch, queues them in the pass's delete list. FindStraySymbols first tries the
 * gathered relationships and walks the store itself only when those do not answer. Both ways hand
 * each symbol to CheckDiagramSymbol, which needs the FileSymbols lookup built beforehand. A store
 * failure is noted in the pass, and both loops test for it before checking another symbol.
 */
#include "verify/symbols/stray_symbols.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_store.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/diagrams/xpent_map.h"
#include "verify/relationships/gathered_relationships.h"
#include "verify/relationships/relationship_mask.h"
#include "verify/report/report_lines.h"
#include "verify/run/verify_pass.h"
#include "verify/run/store_failure.h"

namespace {

constexpr int kTagDiagramSymbols = 11007;
constexpr int kTagStrayEntity = 11008;

// The symbols of the file, as xpEntMap holds them. Most of the map is empty, so its
// non-zero entries are gathered once per diagram rather than searched for every symbol.
class FileSymbols {
public:
    // Copies the map's entries as they stand now, so the object must be built after the map is
    // filled for this diagram. With plain searches nothing is copied and Holds scans the map
    // itself.
    explicit FileSymbols(const VerifyPass& pass)
        : map_(*pass.xpEntMap), plain_(pass.PlainSearches()) {
        if (plain_) return;
        for (const DdId ddId : map_.symbol) {
            if (ddId == 0) {
                // Empty slots hold 0, so a plain scan finds symbol 0 whenever a slot is unused.
                // The flag gives the sorted lookup the same answer without storing all those
                // zeros.
                holdsZero_ = true;
            } else {
                held_.push_back(ddId);
            }
        }
        std::sort(held_.begin(), held_.end());
    }

    bool Holds(DdId symbol) const {
        if (plain_) {
            return std::find(std::begin(map_.symbol), std::end(map_.symbol), symbol) !=
                   std::end(map_.symbol);
        }
        if (symbol == 0) return holdsZero_;
        return std::binary_search(held_.begin(), held_.end(), symbol);
    }

private:
    const XpEntMap& map_;
    bool plain_;
    std::vector<DdId> held_;
    bool holdsZero_ = false;
};

// "<name> (type name, type) ddId n" of a symbol read from the store.
void DescribeStraySymbol(char (&out)[kReportTextSize], EntityRecord& entity) {
    entity.name[kEntityNameMax] = '\0';
    const char* typeName = lpGetMinorTypeName(entity.majorType, entity.minorType);
    wsprintfA(out, "<%s> (%s, %d) ddId %lu", entity.name, typeName != nullptr ? typeName : "",
              static_cast<int>(entity.minorType), static_cast<unsigned long>(entity.ddId));
}

void QueueStraySymbol(VerifyPass& pass, const EntityRecord& entity, const char* description) {
    SymbolDeleteList& list = *pass.symbolDeleteList;
    // A full list costs the symbol its deletion but not its report, since the caller has already
    // written the error for it.
    if (list.count >= SymbolDeleteList::kCapacity) {
        ReportError(pass, MessageText(kMsgSymbolDeleteListFull));
        return;
    }
    list.ddId[list.count++] = entity.ddId;
    char text[kReportTextSize];
    PrintMessage(text, kMsgStraySymbolQueued, description);
    ReportIndentedLine(pass, text);
}

void CheckDiagramSymbol(VerifyPass& pass, const FileSymbols& fileSymbols, DdId symbol) {
    if (fileSymbols.Holds(symbol)) return;
    EntityRecord entity{};
    const int result = Get_dB3_Entity_Via_Id(&entity, symbol, kTagStrayEntity);
    // A store failure must be told apart first, because the test after it passes over every other
    // non-zero result in silence.
    if (IsStoreFailure(result)) {
        ReportStoreFailure(pass, kMsgStoreFailedEntity, symbol, result);
        return;
    }
    if (result != 0 || entity.majorType != kMajorSymbol) return;
    char description[kReportTextSize];
    DescribeStraySymbol(description, entity);
    char text[kReportTextSize];
    PrintMessage(text, kMsgStraySymbol, description);
    ReportError(pass, text);
    if (pass.repairSwitches[kRepairDeleteOrphanSymbol] != 0) {
        QueueStraySymbol(pass, entity, description);
    }
}

// The diagram's symbols from the gathered records, in the order the store's walk gives them;
// false, having checked nothing, when the gathered records do not answer for the store.
bool CheckGatheredDiagramSymbols(VerifyPass& pass, const FileSymbols& fileSymbols, DdId diagramId) {
    std::vector<DdId> symbols;
    if (!GatheredOtherEnds(pass.gathered, diagramId, kRelDiagramToSymbol, &symbols)) return false;
    for (const DdId symbol : symbols) {
        // Leaving the loop early still returns true, so a failure in the middle does not send the
        // caller into a second walk through the store.
        if (StoreFailed(pass)) break;
        CheckDiagramSymbol(pass, fileSymbols, symbol);
    }
    return true;
}

}  // namespace

void FindStraySymbols(VerifyPass& pass, DdId diagramId) {
    const FileSymbols fileSymbols(pass);
    if (CheckGatheredDiagramSymbols(pass, fileSymbols, diagramId)) return;
    ControlBlock* controlBlock = KIVODBIO_GetControlBlock();
    RelTypeMask mask;
    SelectOneRelType(mask, kRelDiagramToSymbol);
    // The store calls take the diagram by address, so they get a copy and diagramId stays as given
    // for the failure message.
    DdId diagram = diagramId;
    DdId symbol = 0;
    std::uint16_t relType = 0;
    int result = KIVODBIO_FirstRelationship(controlBlock, &symbol, &relType, &diagram, 0, mask,
                                            kRelModeMasked, kTagDiagramSymbols);
    while (result == 0 && !StoreFailed(pass)) {
        CheckDiagramSymbol(pass, fileSymbols, symbol);
        // First, Next and Done carry the same mask, mode and tag, while the entity read inside the
        // loop runs under a tag of its own. Keep the three calls alike when changing one.
        result = KIVODBIO_NextRelationship(controlBlock, &symbol, &relType, &diagram, 0, mask,
                                           kRelModeMasked, kTagDiagramSymbols);
    }
    // Running out of relationships also gives a non-zero result, so only a result that counts as a
    // store failure is reported.
    if (IsStoreFailure(result)) {
        ReportStoreFailure(pass, kMsgStoreFailedRelationships, diagramId, result);
    }
    KIVODBIO_DoneRelationship(controlBlock, &symbol, &relType, &diagram, 0, mask, kRelModeMasked,
                              kTagDiagramSymbols);
}
