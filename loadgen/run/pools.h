// The pools of a run: the ddIds that the simulated sessions work on. They are allocated at
// every start and freed at every stop; a full pool simply takes no more entries.
#pragma once

#include <cstdint>
#include <memory>

#include "frame/host/kivo_types.h"

inline constexpr int kDiagramPoolSize = 5000;
inline constexpr int kDefinitionPoolSize = 30000;
inline constexpr int kFkPropPoolSize = 5000;
inline constexpr int kAddedPoolSize = 10000;

struct DdIdPool {
    std::unique_ptr<DdId[]> ids;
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

struct RunPools {
    DdIdPool diagrams;
    DdIdPool definitions;
    DdIdPool fkProps;  // the diagrams FK-propagation sessions draw from
    AddedRing added;
};

// Allocates the four pools empty (the added ring filled with 0, its indices 0), freeing any
// earlier ones first. False, with every pool freed, when one cannot be allocated.
bool AllocatePools(RunPools& pools);
void FreePools(RunPools& pools);
// Appends while the pool has room; false when it is full or not allocated.
bool AppendToPool(DdIdPool* pool, DdId ddId);
