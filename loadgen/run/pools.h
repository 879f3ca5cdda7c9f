// The pools of a run: the ddIds that the simulated sessions work on. They are allocated at
// every start and freed at every stop; a full pool simply takes no more entries.
#pragma once

#include <cstdint>

#include "frame/host/kivo_types.h"

inline constexpr int kDiagramPoolSize = 5000;
inline constexpr int kDefinitionPoolSize = 30000;
inline constexpr int kFkPropPoolSize = 5000;
inline constexpr int kAddedPoolSize = 10000;

struct DdIdPool {
    DdId* ids = nullptr;
    std::int32_t count = 0;
    std::int32_t capacity = 0;
};

// The definitions that add-definition sessions created, a ring: added at addIndex, taken for
// deletion at deleteIndex.
struct AddedRing {
    DdIdPool pool;
    std::int32_t addIndex = 0;
    std::int32_t deleteIndex = 0;
};

extern DdIdPool DiagramPool;
extern DdIdPool DefinitionPool;
extern DdIdPool FkPropPool;
extern AddedRing AddedPool;

// Allocates the four pools empty (AddedPool filled with 0, its indices 0), freeing any
// earlier ones first. False, with every pool freed, when one cannot be allocated.
bool AllocatePools();
void FreePools();
// Appends while the pool has room; false when it is full or not allocated.
bool AppendToPool(DdIdPool* pool, DdId ddId);
