/*
 * Answers come from a map in the pass, keyed by ddId alone, and from the store when the map has
 * none. A moved change count empties the map before it is searched. Under PlainSearches the map is
 * neither read nor filled.
 */
#include "verify/relationships/definition_lookups.h"

#include "frame/host/kivo_store.h"
#include "verify/run/store_failure.h"
#include "verify/run/verify_pass.h"

DefinitionLookup LookUpDefinition(VerifyPass& pass, ControlBlock* controlBlock, DdId ddId,
                                  int tag) {
    const bool keeps = !pass.PlainSearches();
    DefinitionLookups& kept = pass.definitionLookups;
    if (keeps) {
        const std::uint32_t changeCount = KIVODBIO_GetChangeCount();
        if (changeCount != kept.changeCount) {
            kept.byDdId.clear();
            kept.changeCount = changeCount;
        }
        const auto found = kept.byDdId.find(ddId);
        if (found != kept.byDdId.end()) return found->second;
    }
    EntityRecord record{};
    const int result = KIVODBIO_OneOfEntityByID(controlBlock, &record, ddId, tag);
    const DefinitionLookup lookup{result, result == 0 ? static_cast<int>(record.majorType) : 0};
    // Non-zero results that are no store failure are kept too.
    if (keeps && !IsStoreFailure(result)) kept.byDdId.emplace(ddId, lookup);
    return lookup;
}
