#include "host/store/store_schema.h"

#include "host/store/store_errors.h"

namespace kivohost::store {

namespace {

// The records that end at an entity: deleting a definition looks for them (a symbol still
// drawn for it, and every record to remove), which without this index reads the whole table.
constexpr const char* kReverseIndexSql =
    "CREATE INDEX IF NOT EXISTS relationship_reverse ON relationship(to_end, type, from_end)";

constexpr const char* kSchemaSql[] = {
    "CREATE TABLE meta(key TEXT PRIMARY KEY, value INTEGER NOT NULL)",
    // `name` holds the name's bytes up to its terminator, compared byte by byte.
    "CREATE TABLE entity(ddid INTEGER PRIMARY KEY, major INTEGER NOT NULL,"
    " typenum INTEGER NOT NULL, name BLOB NOT NULL, memoref INTEGER NOT NULL,"
    " record BLOB NOT NULL)",
    "CREATE INDEX entity_key ON entity(major, typenum, name, ddid)",
    "CREATE INDEX entity_memo ON entity(memoref)",
    "CREATE TABLE memo(ref INTEGER PRIMARY KEY, text BLOB NOT NULL)",
    // `row` keeps storage order; `deleted` is the mark of a directory store.
    "CREATE TABLE relationship(row INTEGER PRIMARY KEY AUTOINCREMENT,"
    " from_end INTEGER NOT NULL, to_end INTEGER NOT NULL, type INTEGER NOT NULL,"
    " deleted INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX relationship_to ON relationship(from_end, to_end, type, row)",
    "CREATE INDEX relationship_type ON relationship(from_end, type, to_end, row)",
    kReverseIndexSql,
    "CREATE TABLE file(name BLOB PRIMARY KEY, bytes BLOB NOT NULL)",
};

bool HasReverseIndex(Database& db) {
    Statement present = db.Prepare(
        "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = 'relationship_reverse'");
    return present.Step() || present.failed();
}

}  // namespace

bool CreateSchema(Database& db, int kind, std::string* error) {
    WriteTransaction tx(db);
    bool ok = tx.started();
    for (const char* sql : kSchemaSql) {
        if (ok) ok = db.Execute(sql);
    }
    ok = ok && WriteMeta(db, "schema", kSchemaVersion) && WriteMeta(db, kMetaKind, kind) &&
         WriteMeta(db, kMetaCounter0, 0) && WriteMeta(db, kMetaCounter1, 0);
    // application_id is written in the database header, inside the same transaction.
    ok = ok && db.Execute("PRAGMA application_id = 1263097423");
    static_assert(kApplicationId == 1263097423);
    ok = ok && tx.Commit();
    if (!ok && error != nullptr) *error = db.LastError();
    return ok;
}

bool IsEncyclopediaSchema(Database& db) {
    Statement id = db.Prepare("PRAGMA application_id");
    if (!id.Step() || id.Int(0) != kApplicationId) return false;
    std::int64_t version = 0;
    return ReadMeta(db, "schema", &version) && version == kSchemaVersion;
}

void AddMissingIndexes(Database& db) {
    if (sqlite3_db_readonly(db.handle(), "main") != 0) return;
    // Looked for first, so that opening a store that has them writes nothing.
    if (HasReverseIndex(db)) return;
    // One statement, its own transaction. A store left without the index works as before,
    // so a failure here is no failure of the open.
    if (!db.Execute(kReverseIndexSql)) ClearStoreError();
}

bool ReadMeta(Database& db, const char* key, std::int64_t* value) {
    Statement s = db.Prepare("SELECT value FROM meta WHERE key = ?");
    s.BindText(1, key);
    if (!s.Step()) return false;
    *value = s.Int(0);
    return true;
}

bool WriteMeta(Database& db, const char* key, std::int64_t value) {
    return db.Prepare("INSERT OR REPLACE INTO meta(key, value) VALUES(?, ?)")
        .BindText(1, key)
        .Bind(2, value)
        .Run();
}

}  // namespace kivohost::store
