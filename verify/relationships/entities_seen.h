// The ddIds of the entities that the scan found by their ddId, kept for the relationship
// phase, which asks for both ends of every record whether they exist: an entity found so
// still exists for as long as this process has changed nothing in the store since.
#pragma once

#include <cstdint>
#include <vector>

#include "frame/host/records.h"

struct VerifyPass;

// The entities noted in one pass.
struct EntitiesSeen {
    std::uint32_t changeCount = 0;  // the store's change count when they were noted
    std::vector<DdId> ddIds;
    bool sorted = true;
};

// Notes an entity that a lookup by its ddId found. A change to the store since the last note
// forgets the ones noted before it: a repair may have deleted them.
void NoteEntitySeen(EntitiesSeen& seen, DdId ddId);

// True when the entity was noted and the store has not changed since; false tells nothing,
// and the store must be asked.
bool EntitySeenUnchanged(VerifyPass& pass, DdId ddId);
