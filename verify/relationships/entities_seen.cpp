/*
 * Notes are appended unsorted and sorted only when a question comes, which a binary search then
 * answers. All notes belong to one change count.
 */
#include "verify/relationships/entities_seen.h"

#include <algorithm>

#include "frame/host/kivo_store.h"
#include "verify/run/verify_pass.h"

void NoteEntitySeen(EntitiesSeen& seen, DdId ddId) {
    const std::uint32_t changeCount = KIVODBIO_GetChangeCount();
    if (changeCount != seen.changeCount) {
        seen.ddIds.clear();
        seen.sorted = true;
        seen.changeCount = changeCount;
    }
    // Ascending notes need no sort: 5, 9 keeps the flag, a following 7 clears it. Duplicates do no
    // harm.
    if (!seen.ddIds.empty() && seen.ddIds.back() > ddId) seen.sorted = false;
    seen.ddIds.push_back(ddId);
}

bool EntitySeenUnchanged(VerifyPass& pass, DdId ddId) {
    EntitiesSeen& seen = pass.entitiesSeen;
    if (pass.PlainSearches() || KIVODBIO_GetChangeCount() != seen.changeCount) return false;
    if (!seen.sorted) {
        std::sort(seen.ddIds.begin(), seen.ddIds.end());
        seen.sorted = true;
    }
    return std::binary_search(seen.ddIds.begin(), seen.ddIds.end(), ddId);
}
