#include "verify/relationships/entities_seen.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "frame/host/kivo_store.h"
#include "verify/run/search_mode.h"

namespace {

struct SeenEntities {
    std::uint32_t changeCount = 0;  // the store's change count when they were noted
    std::vector<DdId> ddIds;
    bool sorted = true;
};

SeenEntities seen;

}  // namespace

void NoteEntitySeen(DdId ddId) {
    const std::uint32_t changeCount = KIVODBIO_GetChangeCount();
    if (changeCount != seen.changeCount) {
        seen.ddIds.clear();
        seen.sorted = true;
        seen.changeCount = changeCount;
    }
    if (!seen.ddIds.empty() && seen.ddIds.back() > ddId) seen.sorted = false;
    seen.ddIds.push_back(ddId);
}

bool EntitySeenUnchanged(DdId ddId) {
    if (PlainSearches() || KIVODBIO_GetChangeCount() != seen.changeCount) return false;
    if (!seen.sorted) {
        std::sort(seen.ddIds.begin(), seen.ddIds.end());
        seen.sorted = true;
    }
    return std::binary_search(seen.ddIds.begin(), seen.ddIds.end(), ddId);
}

void ForgetEntitiesSeen() {
    seen.ddIds = {};
    seen.sorted = true;
    seen.changeCount = KIVODBIO_GetChangeCount();
}
