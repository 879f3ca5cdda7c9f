#include "host/store/store_schema.h"

#include <set>
#include <string>

#include "host/store/change_journal.h"
#include "host/store/store_errors.h"

namespace kivohost::store {

namespace {

// The records that end at an entity: deleting a definition looks for them (a symbol still
// drawn for it, and every record to remove), which without this index reads the whole table.
constexpr const char* kReverseIndexSql =
    "CREATE INDEX IF NOT EXISTS relationship_reverse ON relationship(to_end, type, from_end)";

// A directory store's folder files written aside, each to take its target's place once the
// transaction that recorded it has committed (folder_file_moves.h).
constexpr const char* kFolderFileMovesSql =
    "CREATE TABLE IF NOT EXISTS folder_file_move(target BLOB PRIMARY KEY, aside BLOB NOT NULL)";

// What FK propagation finds its lines by: the diagrams (class 1: their ddId, type and name)
// and the relationship records of types 2 (diagram to symbol), 6 and 8 (a line's two ends)
// and 16 (symbol to definition). Every write of them, by any process and any program that
// writes the database, gives `line_state` a new random value, so that a propagation can tell
// that the lines it read before still stand. Random rather than counted: a database put back
// from a copy, or another one at the same path, does not meet a value seen before.
#define KIVO_LINE_TYPES "(2, 6, 8, 16)"
#define KIVO_NEW_LINE_STATE \
    " BEGIN UPDATE meta SET value = random() WHERE key = 'line_state'; END"
constexpr const char* kLineStateSql[] = {
    "INSERT OR IGNORE INTO meta(key, value) VALUES('line_state', random())",
    "CREATE TRIGGER IF NOT EXISTS line_state_insert AFTER INSERT ON relationship"
    " WHEN new.type IN " KIVO_LINE_TYPES KIVO_NEW_LINE_STATE,
    "CREATE TRIGGER IF NOT EXISTS line_state_update AFTER UPDATE ON relationship"
    " WHEN old.type IN " KIVO_LINE_TYPES " OR new.type IN " KIVO_LINE_TYPES KIVO_NEW_LINE_STATE,
    "CREATE TRIGGER IF NOT EXISTS line_state_delete AFTER DELETE ON relationship"
    " WHEN old.type IN " KIVO_LINE_TYPES KIVO_NEW_LINE_STATE,
    "CREATE TRIGGER IF NOT EXISTS diagram_state_insert AFTER INSERT ON entity"
    " WHEN new.major = 1" KIVO_NEW_LINE_STATE,
    "CREATE TRIGGER IF NOT EXISTS diagram_state_update AFTER UPDATE ON entity"
    " WHEN (old.major = 1 OR new.major = 1) AND (old.ddid IS NOT new.ddid"
    " OR old.major IS NOT new.major OR old.typenum IS NOT new.typenum"
    " OR old.name IS NOT new.name)" KIVO_NEW_LINE_STATE,
    "CREATE TRIGGER IF NOT EXISTS diagram_state_delete AFTER DELETE ON entity"
    " WHEN old.major = 1" KIVO_NEW_LINE_STATE,
};
#undef KIVO_LINE_TYPES
#undef KIVO_NEW_LINE_STATE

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
    kFolderFileMovesSql,
};

// Whether the database has the parts that later versions added (the last of each kind).
bool HasLaterParts(Database& db) {
    Statement present = db.Prepare(
        "SELECT COUNT(*) FROM sqlite_master WHERE (type = 'index' AND"
        " name = 'relationship_reverse') OR (type = 'trigger' AND name IN"
        " ('diagram_state_delete', 'journal_relationship_delete')) OR (type = 'table' AND"
        " name = 'folder_file_move')");
    return present.failed() || (present.Step() && present.Int(0) == 4);
}

bool CreateLineState(Database& db) {
    for (const char* sql : kLineStateSql) {
        if (!db.Execute(sql)) return false;
    }
    return true;
}

}  // namespace

bool CreateSchema(Database& db, int kind, std::string* error) {
    WriteTransaction tx(db);
    bool ok = tx.started();
    for (const char* sql : kSchemaSql) {
        if (ok) ok = db.Execute(sql);
    }
    ok = ok && CreateLineState(db) && CreateChangeJournal(db);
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

void AddLaterSchemaParts(Database& db) {
    if (sqlite3_db_readonly(db.handle(), "main") != 0) return;
    // Looked for once a process and database, not at every open: a store is opened for
    // nearly every operation, and one found complete stays so (a file put in its place that
    // lacks the parts only reads slower and has no line state, which no one then relies on).
    static std::set<std::string> complete;
    if (complete.count(db.path()) != 0) return;
    // Looked for first, so that opening a store that has them writes nothing.
    if (HasLaterParts(db)) {
        complete.insert(db.path());
        return;
    }
    // A store left without them works as before, so a failure here is no failure of the open.
    WriteTransaction tx(db);
    if (!tx.started() || !db.Execute(kReverseIndexSql) || !db.Execute(kFolderFileMovesSql) ||
        !CreateLineState(db) || !CreateChangeJournal(db) || !tx.Commit()) {
        ClearStoreError();
        return;
    }
    complete.insert(db.path());
}

bool HasFolderFileMoveTable(Database& db) {
    // Looked up in the schema, not read from the table: a statement on a table that is not
    // there would fail and record a store error.
    Statement present = db.Prepare(
        "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'folder_file_move'");
    return present.Step();
}

bool AddFolderFileMoveTable(Database& db) {
    return HasFolderFileMoveTable(db) || db.Execute(kFolderFileMovesSql);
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
