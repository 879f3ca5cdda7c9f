// Entity iteration, one per control block. It keeps the key it delivered last and the
// entities behind it that it read ahead; those are handed out only while the read snapshot
// they were read in serves, and every write ends that snapshot, so the iteration asks the
// database again for what follows its key and goes on correctly whatever was written,
// renamed or deleted between its calls.
#include <cstring>
#include <limits>

#include "frame/host/kivo_store.h"
#include "host/store/guarded_call.h"
#include "host/store/entity_delivery.h"
#include "host/store/entity_mask.h"
#include "host/store/memos.h"
#include "host/store/store_errors.h"

namespace kivohost::store {

namespace {

constexpr std::int64_t kBeforeAll = std::numeric_limits<std::int64_t>::min();

// The first read ahead of an iteration is short, as an iteration may stop after a few
// entities (a lookup by a start name); those after it read more.
constexpr std::size_t kFirstReadAhead = 8;
constexpr std::size_t kReadAhead = 64;

bool SameKey(const EntityKey& a, const EntityKey& b) {
    return a.major == b.major && a.typeNumber == b.typeNumber && a.ddId == b.ddId &&
           a.name == b.name;
}

bool Serves(Database& db, const EntitiesAhead& ahead) {
    return ahead.snapshot != 0 && ahead.snapshot == db.snapshot().Serving();
}

// Reads entities after the position into `ahead`, with their memos when the caller reads
// memos; without a snapshot to keep them in, only the one entity asked for.
StoreStatus ReadAhead(Database& db, EntitiesAhead& ahead, bool withMemos, After after,
                      const EntityKey& key) {
    const std::size_t limit = ahead.reads++ == 0 ? kFirstReadAhead : kReadAhead;
    // A failure met behind the rows handed out now is not this call's: it is met again when
    // the iteration gets there.
    const std::string errorBefore = LastStoreError();
    const StoreStatus found = FetchEntitiesAfter(db, after, key, db.snapshot().held() ? limit : 1,
                                                 &ahead.rows, &ahead.complete);
    ahead.next = 0;
    ahead.snapshot = db.snapshot().Current();
    if (found != StoreStatus::kFound) return found;
    RecordStoreError(errorBefore);
    if (ahead.snapshot == 0) {
        ahead.complete = false;
        return found;
    }
    if (withMemos) {
        ReadMemosWith(db, ahead.rows);
        // The snapshot was renewed between the two reads: the entities are read again in the
        // new one, and their memos when asked for.
        if (db.snapshot().Current() != ahead.snapshot) {
            return ReadAhead(db, ahead, false, after, key);
        }
    }
    return found;
}

// The first entity after the position in key order: from the entities read ahead while they
// serve, else read from the position.
StoreStatus NextAfter(Database& db, EntityCursor& cursor, After after, const EntityKey& key,
                      EntityRow* row) {
    EntitiesAhead& ahead = cursor.ahead;
    if (Serves(db, ahead)) {
        // The rows follow the entity taken last, which is `key`: a skip past its type or
        // class passes over the rows that share it.
        while (ahead.next < ahead.rows.size() && after != After::kKey &&
               ahead.rows[ahead.next].key.major == key.major &&
               (after == After::kMajor ||
                ahead.rows[ahead.next].key.typeNumber == key.typeNumber)) {
            ++ahead.next;
        }
        if (ahead.next < ahead.rows.size()) {
            *row = std::move(ahead.rows[ahead.next++]);
            return StoreStatus::kFound;
        }
        if (ahead.complete) return StoreStatus::kMissing;
    }
    const StoreStatus found = ReadAhead(db, ahead, cursor.memosWanted, after, key);
    if (found != StoreStatus::kFound) {
        ahead.rows.clear();
        ahead.snapshot = 0;
        return found;
    }
    *row = std::move(ahead.rows[ahead.next++]);
    if (ahead.snapshot == 0) ahead.rows.clear();
    return StoreStatus::kFound;
}

// The first entity after the position that the mask selects; classes and types that the
// mask passes over are skipped as a whole.
StoreStatus NextSelected(Database& db, EntityCursor& cursor, EntityKey key, EntityRow* row) {
    After after = After::kKey;
    for (;;) {
        const StoreStatus found = NextAfter(db, cursor, after, key, row);
        if (found != StoreStatus::kFound) return found;
        key = row->key;
        if (!SelectsClass(cursor.mask, key.major)) {
            after = After::kMajor;
        } else if (!SelectsType(cursor.mask, key.major, key.typeNumber)) {
            after = After::kType;
        } else {
            return StoreStatus::kFound;
        }
    }
}

int Deliver(ControlBlock* cb, OpenStore& store, StoreStatus found, EntityRow& row,
            EntityRecord* record) {
    if (found != StoreStatus::kFound) return ResultOf(found, kEntityEnd);
    store.entities.delivered = true;
    store.entities.last = row.key;
    DeliverEntity(cb, store, std::move(row), record);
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
        StoreStatus found = NextSelected(*store->db, cursor,
                                         EntityKey{kBeforeAll, kBeforeAll, {}, kBeforeAll}, &row);
        const std::size_t startLength =
            startName != nullptr ? strnlen(startName, kEntityNameMax + 1) : 0;
        if (found == StoreStatus::kFound && startLength > 0) {
            const EntityKey start{row.key.major, row.key.typeNumber,
                                  std::string(startName, startLength), kBeforeAll};
            cursor.ahead = EntitiesAhead{};
            found = NextSelected(*store->db, cursor, start, &row);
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
        const StoreStatus found = NextSelected(*store->db, cursor, cursor.last, &row);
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
        EntityKey position{majorType, typeNumber,
                           std::string(name, strnlen(name, kEntityNameMax + 1)), ddId};
        // Put back on the entity it delivered last (after a lookup, a repair), the iteration
        // keeps what it read ahead: those entities still follow its position.
        if (!cursor.delivered || !SameKey(cursor.last, position)) cursor.ahead.snapshot = 0;
        cursor.delivered = true;
        cursor.last = std::move(position);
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
