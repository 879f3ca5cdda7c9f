#include "loadgen/run/pools.h"

#include <new>

DdIdPool DiagramPool{};
DdIdPool DefinitionPool{};
DdIdPool FkPropPool{};
AddedRing AddedPool{};

namespace {

void FreePool(DdIdPool* pool) {
    delete[] pool->ids;
    *pool = DdIdPool{};
}

bool AllocatePool(DdIdPool* pool, std::int32_t capacity) {
    pool->ids = new (std::nothrow) DdId[capacity]();
    pool->count = 0;
    pool->capacity = pool->ids != nullptr ? capacity : 0;
    return pool->ids != nullptr;
}

}  // namespace

bool AllocatePools() {
    FreePools();
    if (AllocatePool(&DiagramPool, kDiagramPoolSize) &&
        AllocatePool(&DefinitionPool, kDefinitionPoolSize) &&
        AllocatePool(&FkPropPool, kFkPropPoolSize) &&
        AllocatePool(&AddedPool.pool, kAddedPoolSize)) {
        return true;
    }
    FreePools();
    return false;
}

void FreePools() {
    FreePool(&DiagramPool);
    FreePool(&DefinitionPool);
    FreePool(&FkPropPool);
    FreePool(&AddedPool.pool);
    AddedPool.addIndex = 0;
    AddedPool.deleteIndex = 0;
}

bool AppendToPool(DdIdPool* pool, DdId ddId) {
    if (pool->ids == nullptr || pool->count >= pool->capacity) return false;
    pool->ids[pool->count++] = ddId;
    return true;
}
