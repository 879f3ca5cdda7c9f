/*
 * Reads and writes the entity table through SQLite. Every query selects the same columns, which
 * ReadRow turns into an EntityRow, and every insert or update goes through BindRecord, which takes
 * the key columns from the record itself so that the two agree. FetchEntitiesAfter reads stretches
 * of the key order from a position, which lets a caller go on from the last key it got. Nothing
 * here opens a transaction or touches a memo; callers that need several steps to hold together
 * must do that around these calls.
 */
#include "host/store/entity_rows.h"

#include <algorithm>
#include <cstring>

namespace kivohost::store {

namespace {

// Columns of every entity query, in this order.
#define KIVO_ENTITY_COLUMNS "record, memoref, major, typenum, name, ddid"
// The ddId comes last to order entities that share class, type number and name; without it a
// position among them would be ambiguous.
#define KIVO_KEY_ORDER " ORDER BY major, typenum, name, ddid"
#define KIVO_ENTITY_ORDER KIVO_KEY_ORDER " LIMIT 1"

// Step gives false both at the end and on an error, so failed() decides between kMissing and
// kFailed. The record is zeroed first: a stored blob shorter than the record leaves zeros behind
// it, and a longer one is cut to the record's size.
StoreStatus ReadRow(Statement& s, EntityRow* row) {
    if (!s.Step()) return s.failed() ? StoreStatus::kFailed : StoreStatus::kMissing;
    row->record = EntityRecord{};
    const std::string_view bytes = s.Blob(0);
    if (!bytes.empty()) {
        std::memcpy(&row->record, bytes.data(), std::min(bytes.size(), sizeof(EntityRecord)));
    }
    row->memoReference = static_cast<std::uint32_t>(s.Int(1));
    row->key.major = s.Int(2);
    row->key.typeNumber = s.Int(3);
    row->key.name = std::string(s.Blob(4));
    row->key.ddId = s.Int(5);
    return StoreStatus::kFound;
}

// Parameter numbers are shared by the three writing statements: a change of order here must be
// made in each of them.
Statement& BindRecord(Statement& s, const EntityRecord& record, std::uint32_t memoReference) {
    const EntityKey key = KeyOf(record);
    return s.Bind(1, key.ddId)
        .Bind(2, key.major)
        .Bind(3, key.typeNumber)
        .BindBlob(4, key.name)
        .Bind(5, memoReference)
        .BindBlob(6, &record, sizeof record);
}

bool SameName(const EntityKey& a, const EntityKey& b) {
    return a.major == b.major && a.typeNumber == b.typeNumber && a.name == b.name;
}

// Appends the statement's rows until `rows` holds `limit`: kFound when it does, kMissing when
// the statement ended first.
StoreStatus ReadRows(Statement& s, std::size_t limit, std::vector<EntityRow>* rows) {
    // Rows already in the vector count towards the limit. With exactly 8 entities left and a limit
    // of 8 the loop stops without another step and returns kFound, so the end is noticed only by
    // the next read.
    while (rows->size() < limit) {
        EntityRow row;
        const StoreStatus found = ReadRow(s, &row);
        if (found != StoreStatus::kFound) return found;
        rows->push_back(std::move(row));
    }
    return StoreStatus::kFound;
}

// Only kMissing proves that the end was reached. Three rows followed by a failure give kFound with
// *complete false, so the caller comes back for the rest; with no rows the last status is returned
// as it is.
StoreStatus Finish(StoreStatus last, const std::vector<EntityRow>& rows, bool* complete) {
    *complete = last == StoreStatus::kMissing;
    if (!rows.empty()) return StoreStatus::kFound;
    return last;
}

}  // namespace

std::string NameOf(const EntityRecord& record) {
    return std::string(record.name, strnlen(record.name, sizeof record.name));
}

// The key's type number is the record's typeNumber, not its minorType.
EntityKey KeyOf(const EntityRecord& record) {
    return EntityKey{record.majorType, record.typeNumber, NameOf(record), record.ddId};
}

StoreStatus FetchEntityById(Database& db, DdId ddId, EntityRow* row) {
    Statement s = db.Prepare("SELECT " KIVO_ENTITY_COLUMNS " FROM entity WHERE ddid = ?");
    s.Bind(1, ddId);
    return ReadRow(s, row);
}

// The key is only a position and need not exist any more, since the queries compare against it.
// The limit must be at least 1: with 0, ReadRows can report kFound without a row. Example for
// kKey, with name A on ddIds 5, 9 and 12 and name B on 20: from A/5 the first statement meets 5,
// steps over it and reads 9, 12, 20. From A/9 it meets 5, which lies before the key, so the second
// statement reads 12 and the third 20.
StoreStatus FetchEntitiesAfter(Database& db, After after, const EntityKey& key,
                               std::size_t limit, std::vector<EntityRow>* rows, bool* complete) {
    rows->clear();
    *complete = false;
    switch (after) {
        case After::kKey: {
            // Most names are one entity's: one seek to the key's name finds the key's entity
            // and those behind it. Where entities of the same name lie before the key's,
            // stepping past them would make iterating over many entities of one name
            // (unnamed lines) quadratic, so two seeks are made instead: one for the name's
            // next ddIds, one past the name. (One comparison of all four columns would not
            // do: SQLite seeks it on the first three only.)
            {
                Statement s = db.Prepare("SELECT " KIVO_ENTITY_COLUMNS
                                         " FROM entity"
                                         " WHERE (major, typenum, name) >= (?, ?, ?)"
                                         KIVO_KEY_ORDER);
                s.Bind(1, key.major).Bind(2, key.typeNumber).BindBlob(3, key.name);
                EntityRow row;
                StoreStatus found = ReadRow(s, &row);
                if (found == StoreStatus::kFound && SameName(row.key, key) &&
                    row.key.ddId == key.ddId) {
                    found = ReadRow(s, &row);
                }
                // True when the row in hand already lies behind the key, or when there is none or
                // the read failed. Otherwise it has the key's name and a ddId below the key's, and
                // the two seeks take over.
                if (found != StoreStatus::kFound || !SameName(row.key, key) ||
                    row.key.ddId > key.ddId) {
                    if (found == StoreStatus::kFound) {
                        rows->push_back(std::move(row));
                        found = ReadRows(s, limit, rows);
                    }
                    return Finish(found, *rows, complete);
                }
            }
            {
                Statement s = db.Prepare("SELECT " KIVO_ENTITY_COLUMNS
                                         " FROM entity"
                                         " WHERE major = ? AND typenum = ? AND name = ?"
                                         " AND ddid > ?" KIVO_KEY_ORDER);
                s.Bind(1, key.major).Bind(2, key.typeNumber).BindBlob(3, key.name).Bind(4,
                                                                                    key.ddId);
                const StoreStatus found = ReadRows(s, limit, rows);
                // kMissing means the name ran out before the limit, so the third statement fills
                // up the rest: 3 rows here leave room for 5 of 8. A failure must return now, as
                // going on would pass over the name's unread entities.
                if (found != StoreStatus::kMissing) return Finish(found, *rows, complete);
            }
            Statement s =
                db.Prepare("SELECT " KIVO_ENTITY_COLUMNS
                           " FROM entity"
                           " WHERE (major, typenum, name) > (?, ?, ?)" KIVO_KEY_ORDER);
            s.Bind(1, key.major).Bind(2, key.typeNumber).BindBlob(3, key.name);
            return Finish(ReadRows(s, limit, rows), *rows, complete);
        }
        case After::kType: {
            // Row values compare from left to right: after (2, 5) come (2, 6) and (3, 0), but no
            // further entity of (2, 5), whatever its name.
            Statement s = db.Prepare("SELECT " KIVO_ENTITY_COLUMNS
                                     " FROM entity"
                                     " WHERE (major, typenum) > (?, ?)" KIVO_KEY_ORDER);
            s.Bind(1, key.major).Bind(2, key.typeNumber);
            return Finish(ReadRows(s, limit, rows), *rows, complete);
        }
        case After::kMajor: {
            Statement s = db.Prepare("SELECT " KIVO_ENTITY_COLUMNS
                                     " FROM entity"
                                     " WHERE major > ?" KIVO_KEY_ORDER);
            s.Bind(1, key.major);
            return Finish(ReadRows(s, limit, rows), *rows, complete);
        }
    }
    return StoreStatus::kFailed;
}

StoreStatus FetchEntityByName(Database& db, std::int64_t major, std::int64_t typeNumber,
                              const std::string& name, EntityRow* row) {
    Statement s = db.Prepare("SELECT " KIVO_ENTITY_COLUMNS
                             " FROM entity"
                             " WHERE major = ? AND typenum = ? AND name = ?" KIVO_ENTITY_ORDER);
    s.Bind(1, major).Bind(2, typeNumber).BindBlob(3, name);
    return ReadRow(s, row);
}

bool InsertEntity(Database& db, const EntityRecord& record, std::uint32_t memoReference) {
    Statement s = db.Prepare(
        "INSERT INTO entity(ddid, major, typenum, name, memoref, record) VALUES(?, ?, ?, ?, ?, ?)");
    return BindRecord(s, record, memoReference).Run();
}

// Replacing drops the old row together with its memo reference; the memo it pointed to is not
// removed here.
bool PutEntity(Database& db, const EntityRecord& record, std::uint32_t memoReference) {
    Statement s = db.Prepare(
        "INSERT OR REPLACE INTO entity(ddid, major, typenum, name, memoref,"
        " record) VALUES(?, ?, ?, ?, ?, ?)");
    return BindRecord(s, record, memoReference).Run();
}

bool UpdateEntity(Database& db, const EntityRecord& record, std::uint32_t memoReference) {
    // The numbered parameters let BindRecord's order serve here too, although the ddId stands last
    // in the text.
    Statement s = db.Prepare(
        "UPDATE entity SET major = ?2, typenum = ?3, name = ?4, memoref = ?5, record = ?6"
        " WHERE ddid = ?1");
    // An UPDATE that matches no row still runs without error, so the change count is what turns an
    // unknown ddId into false. It must be read before another write on the same connection
    // overwrites it.
    return BindRecord(s, record, memoReference).Run() && sqlite3_changes(db.handle()) == 1;
}

// False also when no row had the ddId. The caller needs the memo reference from the row before
// this call, as KIVODBIO_DeleteEntity does, to delete the memo afterwards.
bool DeleteEntityRow(Database& db, DdId ddId) {
    return db.Prepare("DELETE FROM entity WHERE ddid = ?").Bind(1, ddId).Run() &&
           sqlite3_changes(db.handle()) == 1;
}

#undef KIVO_ENTITY_COLUMNS
#undef KIVO_ENTITY_ORDER
#undef KIVO_KEY_ORDER

}  // namespace kivohost::store
