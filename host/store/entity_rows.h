// Entity rows: the whole 544-byte record kept as it came, with its key columns and its memo
// reference beside it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/host/records.h"
#include "host/store/control_blocks.h"
#include "host/store/store_database.h"
#include "host/store/store_status.h"

namespace kivohost::store {

// The name's bytes up to its terminator, never past the name field.
std::string NameOf(const EntityRecord& record);
EntityKey KeyOf(const EntityRecord& record);

StoreStatus FetchEntityById(Database& db, DdId ddId, EntityRow* row);

// The entities after a position in key order: after the whole key, after every entity of
// the key's (major, type number), or after every entity of the key's major type. Appends up
// to `limit` of them to *rows; *complete tells that none lies behind the last one. kFound
// when any was read; a failure met behind some rows keeps them (reading on from the last one
// meets it again).
enum class After { kKey, kType, kMajor };
StoreStatus FetchEntitiesAfter(Database& db, After after, const EntityKey& key,
                               std::size_t limit, std::vector<EntityRow>* rows, bool* complete);

// The entity of a class and type number with this name (the lowest ddId when several).
StoreStatus FetchEntityByName(Database& db, std::int64_t major, std::int64_t typeNumber,
                              const std::string& name, EntityRow* row);

bool InsertEntity(Database& db, const EntityRecord& record, std::uint32_t memoReference);
// Adds the entity or replaces the one with its ddId.
bool PutEntity(Database& db, const EntityRecord& record, std::uint32_t memoReference);
bool UpdateEntity(Database& db, const EntityRecord& record, std::uint32_t memoReference);
bool DeleteEntityRow(Database& db, DdId ddId);

}  // namespace kivohost::store
