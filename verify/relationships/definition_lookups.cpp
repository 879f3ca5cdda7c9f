#include "verify/relationships/definition_lookups.h"

#include <cstdint>
#include <unordered_map>

#include "frame/host/kivo_store.h"
#include "verify/run/search_mode.h"
#include "verify/run/store_failure.h"

namespace {

struct KeptLookups {
    std::uint32_t changeCount = 0;  // the store's change count when they were made
    std::unordered_map<DdId, DefinitionLookup> byDdId;
};

KeptLookups kept;

}  // namespace

DefinitionLookup LookUpDefinition(ControlBlock* controlBlock, DdId ddId, int tag) {
    const bool keeps = !PlainSearches();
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
    if (keeps && !IsStoreFailure(result)) kept.byDdId.emplace(ddId, lookup);
    return lookup;
}

void ForgetDefinitionLookups() {
    kept.byDdId = {};
    kept.changeCount = KIVODBIO_GetChangeCount();
}
