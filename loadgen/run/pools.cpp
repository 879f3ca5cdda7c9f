/*
 * Allocates, fills and frees the run's id pools; a pool's count is also the index of its next free
 * slot.
 */
#include "loadgen/run/pools.h"

#include <new>

namespace {

bool AllocatePool(DdIdPool* pool, std::int32_t capacity) {
    // A failed allocation gives null instead of throwing, and the trailing parentheses zero the
    // ids.
    pool->ids.reset(new (std::nothrow) DdId[capacity]());
    pool->count = 0;
    pool->capacity = pool->ids != nullptr ? capacity : 0;
    return pool->ids != nullptr;
}

}  // namespace

bool AllocatePools(RunPools& pools) {
    FreePools(pools);
    if (AllocatePool(&pools.diagrams, kDiagramPoolSize) &&
        AllocatePool(&pools.definitions, kDefinitionPoolSize) &&
        AllocatePool(&pools.fkProps, kFkPropPoolSize) &&
        AllocatePool(&pools.added.pool, kAddedPoolSize)) {
        return true;
    }
    FreePools(pools);
    return false;
}

// Assigning a fresh RunPools frees the arrays through their unique_ptr and resets counts and ring
// indices with them.
void FreePools(RunPools& pools) { pools = RunPools{}; }

bool AppendToPool(DdIdPool* pool, DdId ddId) {
    if (pool->ids == nullptr || pool->count >= pool->capacity) return false;
    pool->ids[pool->count++] = ddId;
    return true;
}
