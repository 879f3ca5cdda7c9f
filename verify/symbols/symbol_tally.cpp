/*
 * Keeps one entry per symbol in the pass's table, where the counts from the store and from the
 * diagram file meet. TallySymbol looks the symbol up, adds an entry if there is none, and fills in
 * the side that the call speaks for. The flags record which sides have reported.
 */
#include "verify/symbols/symbol_tally.h"

#include "frame/host/kivo_design.h"
#include "verify/run/verify_pass.h"
#include "verify/run/table_indexes.h"

namespace {

SymbolTally* FindTally(VerifyPass& pass, SymbolTallies& tallies, DdId symbolId) {
    if (pass.PlainSearches()) {
        for (int i = 0; i < tallies.count; ++i) {
            if (tallies.entry[i].symbolId == symbolId) return &tallies.entry[i];
        }
        return nullptr;
    }
    TallyIndex& index = pass.indexes.tallies;
    // AddTally writes only to the table, so the index must follow it before each lookup. Otherwise
    // a symbol just added could be missed and entered twice.
    index.Follow(tallies);
    const int first = index.FirstOf(symbolId);
    return first >= 0 ? &tallies.entry[first] : nullptr;
}

// Whether symbols of the entity's type have properties: the type dictionary of the
// definition type whose text the symbol shows says so.
bool TypeHasProperties(const EntityRecord& entity) {
    const TypeDictionary* dictionary = lpDictionaryForMinorType(
        lpGetCurrAttrData(), kMajorDefinition, iGetEntTextTypeFromEnt(&entity));
    return dictionary != nullptr && dictionary->textFlag > 0;
}

SymbolTally* AddTally(SymbolTallies& tallies, const EntityRecord& entity, DdId diagramId) {
    if (tallies.count >= SymbolTallies::kCapacity) return nullptr;
    SymbolTally& tally = tallies.entry[tallies.count++];
    // Clears the slot, so the flags set later start from none.
    tally = SymbolTally{};
    tally.symbolId = entity.ddId;
    tally.symbolMinorType = entity.minorType;
    tally.diagramId = diagramId;
    if (TypeHasProperties(entity)) tally.flags |= kTallyTypeHasProperties;
    return &tally;
}

}  // namespace

void TallySymbol(VerifyPass& pass, const EntityRecord& entity, DdId diagramId, int fromStore,
                 std::uint16_t filled, std::uint16_t empty) {
    SymbolTallies& tallies = *pass.symbolTallies;
    SymbolTally* tally = FindTally(pass, tallies, entity.ddId);
    if (tally == nullptr) tally = AddTally(tallies, entity, diagramId);
    if (tally == nullptr) return;
    // Diagram 0 names no diagram and so cannot conflict: an entry for 40 is marked by a call with
    // 52, but not by one with 0.
    if (diagramId != 0 && tally->diagramId != 0 && tally->diagramId != diagramId) {
        tally->flags |= kTallyInTwoDiagrams;
    }
    // Counts replace those given earlier for the same side and are not summed: 5 filled and then 3
    // leaves 3. The other side stays as it was.
    if (fromStore != 0) {
        tally->storeFilled = filled;
        tally->storeEmpty = empty;
        tally->flags |= kTallyInStore;
    } else {
        tally->fileFilled = filled;
        tally->fileEmpty = empty;
        tally->flags |= kTallyInFile;
    }
}
