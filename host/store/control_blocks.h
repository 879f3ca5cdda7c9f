// The store's state for each ControlBlock: the open database and the iterations of that
// block. The state lives in a side table keyed by the block's address, so the block's bytes
// stay the host's (only the fields the module reads are written).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/host/records.h"
#include "host/store/encyclopedia.h"
#include "host/store/store_database.h"

namespace kivohost::store {

// The key by which entities are ordered.
struct EntityKey {
    std::int64_t major = 0;
    std::int64_t typeNumber = 0;
    std::string name;
    std::int64_t ddId = 0;
};

// An entity's row: the whole 544-byte record kept as it came, with its key columns and its
// memo reference beside it.
struct EntityRow {
    EntityRecord record{};
    std::uint32_t memoReference = 0;
    EntityKey key;
    // The memo, when it was read with the row (memoRead): memoFound is false when no memo is
    // stored under the reference.
    bool memoRead = false;
    bool memoFound = false;
    std::string memo;
};

// Entities that an iteration read ahead of its position, in key order, and the read snapshot
// they were read in: they are handed out while that snapshot serves, and read again from the
// position when it does not. They follow the entity handed out last; whoever moves the
// position otherwise clears them.
struct EntitiesAhead {
    std::vector<EntityRow> rows;
    std::size_t next = 0;
    bool complete = false;       // no entity lies behind the rows
    std::uint64_t snapshot = 0;  // 0: nothing read ahead
    std::size_t reads = 0;       // statements that read ahead for this iteration so far
};

struct EntityCursor {
    bool active = false;
    bool delivered = false;  // `last` holds a key; the next entity is the next greater one
    EntityTypeMask mask{};
    EntityKey last;
    EntitiesAhead ahead;
    // The caller reads the memos of the entities delivered: they are read ahead too.
    bool memosWanted = false;
};

// A relationship record: (from, to, type), its place in storage order and the deleted mark
// that a directory store keeps until reorganization.
struct RelationshipRow {
    std::int64_t row = 0;
    DdId fromEnd = 0;
    DdId toEnd = 0;
    std::int64_t type = 0;
    bool deleted = false;
};

// Records that a relationship iteration read ahead of its position in one statement, and the
// read snapshot they were read in: they are handed out while that snapshot serves, and read
// again from the position when it does not.
struct RelationshipsAhead {
    std::vector<RelationshipRow> rows;
    std::size_t next = 0;
    bool complete = false;      // the rows reach the iteration's end
    std::uint64_t snapshot = 0;  // 0: nothing read ahead
};

struct RelationshipCursor {
    bool active = false;
    int mode = 0;
    DdId keyEnd = 0;
    std::array<std::uint8_t, kRelTypeMaskSize> mask{};
    bool allTypes = false;  // mode 3 without a mask
    int singleType = -1;    // mode 1: the one type read
    // Position of the record delivered last: modes 1 and 3 order by (to-end, type, row),
    // mode 2 by row.
    std::int64_t toEnd = -1;
    std::int64_t type = -1;
    std::int64_t row = -1;
    RelationshipsAhead ahead;
};

struct OpenStore {
    std::unique_ptr<Database> db;
    StoreKind kind = StoreKind::kDirectory;
    std::string folder;  // directory store: its folder, no trailing separator
    EntityCursor entities;
    RelationshipCursor relationships;
    DdId lastRead = 0;  // the entity read last: its memo is what ReadEntityMemo reads
    bool hasLastRead = false;
    // The row of the entity read last and the read snapshot it was read in (0: none), so
    // that the calls that follow a read (its memo, a lookup by its ddId, a reposition on it)
    // need not read it again while that snapshot serves.
    EntityRow lastReadRow;
    std::uint64_t lastReadSnapshot = 0;

    bool named() const { return kind == StoreKind::kNamed; }
    bool filesInDatabase() const { return kind != StoreKind::kDirectory; }
};

ControlBlock* CurrentControlBlock();

// The open store of a block, or null when none is open.
KIVO_HOST_CPP OpenStore* OpenStoreOf(const ControlBlock* cb);

// Opens the encyclopedia that `path` names for cb (a name when cb is a named store's);
// returns 0 or an OpenError.
int OpenStoreFor(ControlBlock* cb, const char* path);
void CloseStoreOf(const ControlBlock* cb);

// Where a block's encyclopedia lies, from its open store or, when none is open, from the
// block's own fields (as AttachEncyclopedia filled them).
struct StoreSite {
    std::string databasePath;
    std::string folder;  // directory store only
    bool filesInDatabase = false;
    bool named = false;
};
bool LocateStore(const ControlBlock* cb, StoreSite* site);

}  // namespace kivohost::store
