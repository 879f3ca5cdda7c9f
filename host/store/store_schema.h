// The encyclopedia's tables. One row per entity (its whole record, with the key columns
// beside it), per memo, per relationship record and per file kept inside the database, and
// the store's own values (kind and identity counters) in `meta`.
#pragma once

#include <cstdint>
#include <string>

#include "host/store/store_database.h"

namespace kivohost::store {

// Marks a database file as an encyclopedia (PRAGMA application_id).
constexpr std::int32_t kApplicationId = 0x4B49564F;  // "KIVO"
constexpr std::int64_t kSchemaVersion = 1;

// Names of the store's values in `meta`.
inline constexpr const char* kMetaKind = "kind";
inline constexpr const char* kMetaCounter0 = "counter0";
inline constexpr const char* kMetaCounter1 = "counter1";

bool CreateSchema(Database& db, int kind, std::string* error);
// True when the database carries the encyclopedia's mark and schema version.
bool IsEncyclopediaSchema(Database& db);
// Adds what stores made by earlier versions lack (an index, the line state, the table of
// folder file moves), where the database may be written. A store that cannot take them now
// (read-only, or another process writing) opens without them and gets them at a later open:
// the index and the line state only make reads faster, and a store without the table has no
// move under way (a writer that needs it adds it itself).
void AddLaterSchemaParts(Database& db);

// Whether the database has the table of folder file moves, and adding it (inside the
// caller's transaction) where it does not.
bool HasFolderFileMoveTable(Database& db);
bool AddFolderFileMoveTable(Database& db);

// The meta value that changes at every write of what FK propagation finds its lines by;
// absent from a store that has not had the triggers that change it.
inline constexpr const char* kMetaLineState = "line_state";

bool ReadMeta(Database& db, const char* key, std::int64_t* value);
bool WriteMeta(Database& db, const char* key, std::int64_t value);

}  // namespace kivohost::store
