// Entity iteration, one per control block. It keeps only the key it delivered last and asks
// the database for the next greater selected key at every step, so it goes on correctly
// whatever was written, renamed or deleted between its calls.
#include <cstring>
#include <limits>

#include "frame/host/kivo_store.h"
#include "host/store/guarded_call.h"
#include "host/store/entity_delivery.h"
#include "host/store/entity_mask.h"

namespace kivohost::store {

namespace {

constexpr std::int64_t kBeforeAll = std::numeric_limits<std::int64_t>::min();

// The first entity after the position that the mask selects; classes and types that the
// mask passes over are skipped as a whole.
StoreStatus NextSelected(Database& db, const EntityTypeMask& mask, EntityKey key,
                         EntityRow* row) {
    After after = After::kKey;
    for (;;) {
        const StoreStatus found = FetchEntityAfter(db, after, key, row);
        if (found != StoreStatus::kFound) return found;
        key = row->key;
        if (!SelectsClass(mask, key.major)) {
            after = After::kMajor;
        } else if (!SelectsType(mask, key.major, key.typeNumber)) {
            after = After::kType;
        } else {
            return StoreStatus::kFound;
        }
    }
}

int Deliver(ControlBlock* cb, OpenStore& store, StoreStatus found, const EntityRow& row,
            EntityRecord* record) {
    if (found != StoreStatus::kFound) return ResultOf(found, kEntityEnd);
    store.entities.delivered = true;
    store.entities.last = row.key;
    DeliverEntity(cb, store, row, record);
    return 0;
}

}  // namespace

}  // namespace kivohost::store

using namespace kivohost::store;

// The start name places the iteration inside the first selected type: entities of that type
// whose names sort before it are passed over; an empty name starts at the very beginning.
KIVO_HOST_API int KIVODBIO_FirstEntity(ControlBlock* cb, EntityRecord* record,
                                       const char* startName, int, int, const EntityTypeMask* mask,
                                       int) {
    return GuardedCall(kGuardedFailure, [&]() -> int {
        OpenStore* store = OpenStoreOf(cb);
        if (store == nullptr || mask == nullptr) return kStoreNotOpen;
        EntityCursor& cursor = store->entities;
        cursor = EntityCursor{};
        cursor.active = true;
        cursor.mask = *mask;
        EntityRow row;
        StoreStatus found = NextSelected(*store->db, cursor.mask,
                                         EntityKey{kBeforeAll, kBeforeAll, {}, kBeforeAll}, &row);
        const std::size_t startLength =
            startName != nullptr ? strnlen(startName, kEntityNameMax + 1) : 0;
        if (found == StoreStatus::kFound && startLength > 0) {
            const EntityKey start{row.key.major, row.key.typeNumber,
                                  std::string(startName, startLength), kBeforeAll};
            found = NextSelected(*store->db, cursor.mask, start, &row);
        }
        return Deliver(cb, *store, found, row, record);
    });
}

KIVO_HOST_API int KIVODBIO_NextEntity(ControlBlock* cb, EntityRecord* record, const char*, int, int,
                                      const EntityTypeMask*, int) {
    return GuardedCall(kGuardedFailure, [&]() -> int {
        OpenStore* store = OpenStoreOf(cb);
        if (store == nullptr) return kStoreNotOpen;
        EntityCursor& cursor = store->entities;
        if (!cursor.active || !cursor.delivered) return kEntityEnd;
        EntityRow row;
        const StoreStatus found = NextSelected(*store->db, cursor.mask, cursor.last, &row);
        return Deliver(cb, *store, found, row, record);
    });
}

KIVO_HOST_API int KIVODBIO_DoneEntity(ControlBlock* cb, EntityRecord*, const char*, int, int,
                                      const EntityTypeMask*, int) {
    return GuardedCall(kGuardedFailure, [&]() -> int {
        if (OpenStore* store = OpenStoreOf(cb)) store->entities = EntityCursor{};
        return 0;
    });
}

// Puts the iteration on the given key, whether or not the entity still carries it (after a
// rename the iteration goes on behind the old key); 0 when the entity has exactly that key.
KIVO_HOST_API int KIVODBIO_RepositionEntity(ControlBlock* cb, const char* name, int majorType,
                                            int typeNumber, const EntityTypeMask* mask, DdId ddId,
                                            int) {
    return GuardedCall(kGuardedFailure, [&]() -> int {
        OpenStore* store = OpenStoreOf(cb);
        if (store == nullptr || name == nullptr) return kStoreNotOpen;
        EntityCursor& cursor = store->entities;
        cursor.active = true;
        if (mask != nullptr) cursor.mask = *mask;
        cursor.delivered = true;
        cursor.last = EntityKey{majorType, typeNumber,
                                std::string(name, strnlen(name, kEntityNameMax + 1)), ddId};
        EntityRow row;
        const StoreStatus found = FetchStoreEntity(*store, ddId, &row);
        if (found != StoreStatus::kFound) return ResultOf(found, kEntityMissing);
        if (row.key.major != cursor.last.major ||
            row.key.typeNumber != cursor.last.typeNumber || row.key.name != cursor.last.name) {
            return kEntityMissing;
        }
        return 0;
    });
}
