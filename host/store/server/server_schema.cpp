#include "host/store/server/server_schema.h"

#include "host/store/store_schema.h"

namespace kivohost::store::server {

namespace {

// The tables as the SQLite store has them: bytea where it keeps BLOBs (compared byte by byte
// there too), bigint for its integers. `row` keeps storage order, as there. `lock_name`
// numbers the names of the store's locks (server_locks.h), which SQLite stores keep as files.
constexpr const char* kTablesSql =
    "CREATE TABLE meta(key text PRIMARY KEY, value bigint NOT NULL);"
    "CREATE TABLE entity(ddid bigint PRIMARY KEY, major bigint NOT NULL,"
    " typenum bigint NOT NULL, name bytea NOT NULL, memoref bigint NOT NULL,"
    " record bytea NOT NULL);"
    "CREATE INDEX entity_key ON entity(major, typenum, name, ddid);"
    "CREATE INDEX entity_memo ON entity(memoref);"
    "CREATE TABLE memo(ref bigint PRIMARY KEY, text bytea NOT NULL);"
    "CREATE TABLE relationship(row bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    " from_end bigint NOT NULL, to_end bigint NOT NULL, type bigint NOT NULL,"
    " deleted bigint NOT NULL DEFAULT 0);"
    "CREATE INDEX relationship_to ON relationship(from_end, to_end, type, row);"
    "CREATE INDEX relationship_type ON relationship(from_end, type, to_end, row);"
    "CREATE INDEX relationship_reverse ON relationship(to_end, type, from_end);"
    "CREATE TABLE file(name bytea PRIMARY KEY, bytes bytea NOT NULL);"
    "CREATE TABLE lock_name(id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    " name text UNIQUE NOT NULL);"
    "CREATE TABLE change_journal(seq bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    " ddid bigint NOT NULL, token bigint NOT NULL);";

// The change journal. On SQLite one writer at a time gives entries in the order their
// transactions commit; here concurrent transactions would draw sequence numbers in one order
// and commit in another, and a reader that took the position of a later one would never see
// the earlier one's entries. So a transaction's first journal entry takes a lock that it
// holds to its end: writers of the encyclopedia follow one another, as on SQLite, and a
// position once read is never passed by an entry that commits later.
constexpr const char* kJournalSql =
    "CREATE FUNCTION kivo_random_token() RETURNS bigint LANGUAGE sql VOLATILE AS"
    " $$ SELECT (random() * 9.2e18)::bigint $$;"
    "CREATE FUNCTION kivo_journal(changed bigint) RETURNS void LANGUAGE plpgsql AS $$"
    " DECLARE entry bigint;"
    " BEGIN"
    "  PERFORM pg_advisory_xact_lock(1263097423, 0);"
    "  INSERT INTO change_journal(ddid, token) VALUES(changed, kivo_random_token())"
    "   RETURNING seq INTO entry;"
    "  IF entry % 1024 = 0 THEN DELETE FROM change_journal WHERE seq <= entry - 65536; END IF;"
    " END $$;"
    "INSERT INTO change_journal(ddid, token) VALUES(0, kivo_random_token());"
    "CREATE FUNCTION kivo_journal_entity() RETURNS trigger LANGUAGE plpgsql AS $$"
    " BEGIN"
    "  IF TG_OP = 'INSERT' THEN PERFORM kivo_journal(NEW.ddid); RETURN NULL; END IF;"
    "  PERFORM kivo_journal(OLD.ddid);"
    "  IF TG_OP = 'UPDATE' AND NEW.ddid <> OLD.ddid THEN PERFORM kivo_journal(NEW.ddid);"
    "  END IF;"
    "  RETURN NULL;"
    " END $$;"
    "CREATE TRIGGER journal_entity AFTER INSERT OR UPDATE OR DELETE ON entity"
    " FOR EACH ROW EXECUTE FUNCTION kivo_journal_entity();"
    // A memo is written under its reference; the entities that refer to it are what changed.
    "CREATE FUNCTION kivo_journal_memo() RETURNS trigger LANGUAGE plpgsql AS $$"
    " DECLARE refs bigint[];"
    " BEGIN"
    "  IF TG_OP = 'INSERT' THEN refs := ARRAY[NEW.ref];"
    "  ELSIF TG_OP = 'DELETE' THEN refs := ARRAY[OLD.ref];"
    "  ELSE refs := ARRAY[OLD.ref, NEW.ref]; END IF;"
    "  PERFORM kivo_journal(ddid) FROM entity WHERE memoref = ANY(refs);"
    "  RETURN NULL;"
    " END $$;"
    "CREATE TRIGGER journal_memo AFTER INSERT OR UPDATE OR DELETE ON memo"
    " FOR EACH ROW EXECUTE FUNCTION kivo_journal_memo();"
    "CREATE FUNCTION kivo_journal_relationship() RETURNS trigger LANGUAGE plpgsql AS $$"
    " BEGIN"
    "  IF TG_OP <> 'INSERT' THEN"
    "   PERFORM kivo_journal(OLD.from_end); PERFORM kivo_journal(OLD.to_end);"
    "  END IF;"
    "  IF TG_OP <> 'DELETE' THEN"
    "   PERFORM kivo_journal(NEW.from_end); PERFORM kivo_journal(NEW.to_end);"
    "  END IF;"
    "  RETURN NULL;"
    " END $$;"
    "CREATE TRIGGER journal_relationship AFTER INSERT OR UPDATE OR DELETE ON relationship"
    " FOR EACH ROW EXECUTE FUNCTION kivo_journal_relationship();";

// The line state: what FK propagation finds its lines by (diagrams: their ddId, type and
// name; relationship records of types 2, 6, 8 and 16) gives it a new random value at every
// write, as on SQLite, so that a propagation can tell that the lines it read still stand.
#define KIVO_LINE_TYPES "(2, 6, 8, 16)"
constexpr const char* kLineStateSql =
    "INSERT INTO meta(key, value) VALUES('line_state', kivo_random_token());"
    "CREATE FUNCTION kivo_new_line_state() RETURNS trigger LANGUAGE plpgsql AS $$"
    " BEGIN"
    "  UPDATE meta SET value = kivo_random_token() WHERE key = 'line_state';"
    "  RETURN NULL;"
    " END $$;"
    "CREATE TRIGGER line_state_insert AFTER INSERT ON relationship FOR EACH ROW"
    " WHEN (NEW.type IN " KIVO_LINE_TYPES ") EXECUTE FUNCTION kivo_new_line_state();"
    "CREATE TRIGGER line_state_update AFTER UPDATE ON relationship FOR EACH ROW"
    " WHEN (OLD.type IN " KIVO_LINE_TYPES " OR NEW.type IN " KIVO_LINE_TYPES ")"
    " EXECUTE FUNCTION kivo_new_line_state();"
    "CREATE TRIGGER line_state_delete AFTER DELETE ON relationship FOR EACH ROW"
    " WHEN (OLD.type IN " KIVO_LINE_TYPES ") EXECUTE FUNCTION kivo_new_line_state();"
    "CREATE TRIGGER diagram_state_insert AFTER INSERT ON entity FOR EACH ROW"
    " WHEN (NEW.major = 1) EXECUTE FUNCTION kivo_new_line_state();"
    "CREATE TRIGGER diagram_state_update AFTER UPDATE ON entity FOR EACH ROW"
    " WHEN ((OLD.major = 1 OR NEW.major = 1) AND (OLD.ddid IS DISTINCT FROM NEW.ddid"
    " OR OLD.major IS DISTINCT FROM NEW.major OR OLD.typenum IS DISTINCT FROM NEW.typenum"
    " OR OLD.name IS DISTINCT FROM NEW.name)) EXECUTE FUNCTION kivo_new_line_state();"
    "CREATE TRIGGER diagram_state_delete AFTER DELETE ON entity FOR EACH ROW"
    " WHEN (OLD.major = 1) EXECUTE FUNCTION kivo_new_line_state();";
#undef KIVO_LINE_TYPES

// The database file's mark of an SQLite encyclopedia is kept here as a meta value.
constexpr const char* kMetaApplication = "application";

// Tables, views and sequences of the connection's own schema: a database that has any is in
// someone's use.
bool HoldsTables(ServerConnection& conn, bool* holds) {
    ServerResult count = conn.Run(
        "SELECT count(*) FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n"
        " ON n.oid = c.relnamespace WHERE n.nspname = current_schema()"
        " AND c.relkind IN ('r', 'p', 'v', 'm', 'S', 'f')");
    if (!count.ok()) return false;
    *holds = count.Int(0, 0) != 0;
    return true;
}

bool WriteMetaValues(ServerConnection& conn, int kind) {
    return conn.Run("INSERT INTO meta(key, value) VALUES('schema', $1), ('kind', $2),"
                    " ('counter0', 0), ('counter1', 0), ('application', $3)",
                    {ServerParam::Int(kSchemaVersion), ServerParam::Int(kind),
                     ServerParam::Int(kApplicationId)})
        .ok();
}

bool ReadMetaValue(ServerConnection& conn, const char* key, std::int64_t* value,
                   bool* present) {
    ServerResult row = conn.Run("SELECT value FROM meta WHERE key = $1", {ServerParam::Text(key)});
    if (!row.ok()) return false;
    *present = row.rows() == 1;
    if (*present) *value = row.Int(0, 0);
    return true;
}

}  // namespace

bool CreateServerSchema(ServerConnection& conn, int kind, std::string* error) {
    if (!conn.Execute("BEGIN")) {
        *error = conn.LastError();
        return false;
    }
    bool holds = false;
    bool ok = HoldsTables(conn, &holds);
    if (ok && holds) {
        conn.Execute("ROLLBACK");
        *error = conn.label() +
                 ": the database already holds tables; a new encyclopedia needs an empty one";
        return false;
    }
    ok = ok && conn.Execute(kTablesSql) && conn.Execute(kJournalSql) &&
         conn.Execute(kLineStateSql) && WriteMetaValues(conn, kind) && conn.Execute("COMMIT");
    if (!ok) {
        *error = conn.LastError();
        conn.Execute("ROLLBACK");
    }
    return ok;
}

ServerSchema CheckServerSchema(ServerConnection& conn) {
    ServerResult meta = conn.Run("SELECT to_regclass('meta') IS NOT NULL");
    if (!meta.ok()) return ServerSchema::kFailed;
    if (meta.Int(0, 0) == 0) return ServerSchema::kNotEncyclopedia;
    std::int64_t application = 0;
    std::int64_t version = 0;
    bool marked = false;
    bool versioned = false;
    if (!ReadMetaValue(conn, kMetaApplication, &application, &marked) ||
        !ReadMetaValue(conn, "schema", &version, &versioned)) {
        return ServerSchema::kFailed;
    }
    return marked && application == kApplicationId && versioned && version == kSchemaVersion
               ? ServerSchema::kEncyclopedia
               : ServerSchema::kNotEncyclopedia;
}

}  // namespace kivohost::store::server
