// Relationship records, one row each: (from, to, type) plus the deleted mark that a
// directory store keeps until reorganization. The iteration of a control block keeps only
// its position, so records written or deleted between its calls do not disturb it.
#include <cstring>

#include "frame/host/kivo_store.h"
#include "host/store/guarded_call.h"
#include "host/store/control_blocks.h"
#include "host/store/store_location.h"
#include "host/store/store_errors.h"
#include "host/store/store_status.h"

namespace kivohost::store {

namespace {

constexpr int kNoRelationship = kStoreMissing;
constexpr int kRelNotOpen = kStoreNotOpen;
constexpr int kRelFailed = kStoreFailed;
constexpr int kRelBadMode = kStoreBadCall;

// The most records one statement reads ahead of an iteration's position: enough that a walk
// over many records costs few statements, few enough that a walk that stops early (a lookup
// of one record, a count up to one other end) reads little in vain.
constexpr std::size_t kReadAheadRecords = 64;
// A walk over every record rarely stops early: it reads more to a statement.
constexpr std::size_t kReadAheadAll = 512;

std::size_t ReadAheadOf(int mode) {
    return mode == kRelModeAll ? kReadAheadAll : kReadAheadRecords;
}

StoreStatus ReadRelationship(Statement& s, RelationshipRow* out) {
    if (!s.Step()) return s.failed() ? StoreStatus::kFailed : StoreStatus::kMissing;
    out->row = s.Int(0);
    out->fromEnd = static_cast<DdId>(s.Int(1));
    out->toEnd = static_cast<DdId>(s.Int(2));
    out->type = s.Int(3);
    out->deleted = s.Int(4) != 0;
    return StoreStatus::kFound;
}

bool Selected(const RelationshipCursor& cursor, std::int64_t type) {
    if (cursor.mode == kRelModeByType) return type == cursor.singleType;
    if (cursor.allTypes) return true;
    return type >= 0 && type < static_cast<std::int64_t>(kRelTypeMaskSize) &&
           cursor.mask[static_cast<std::size_t>(type)] != 0;
}

// The statement that reads the cursor's records after its position, in its order.
Statement ReadAfterPosition(Database& db, const RelationshipCursor& cursor) {
    if (cursor.mode == kRelModeAll) {
        Statement s = db.Prepare(
            "SELECT row, from_end, to_end, type, deleted FROM relationship"
            " WHERE row > ? ORDER BY row");
        s.Bind(1, cursor.row);
        return s;
    }
    Statement s = cursor.mode == kRelModeByType
                      ? db.Prepare(
                            "SELECT row, from_end, to_end, type, deleted FROM relationship"
                            " WHERE from_end = ?1 AND type = ?5 AND deleted = 0"
                            " AND (to_end, type, row) > (?2, ?3, ?4) ORDER BY to_end, type, row")
                      : db.Prepare(
                            "SELECT row, from_end, to_end, type, deleted FROM relationship"
                            " WHERE from_end = ?1 AND deleted = 0"
                            " AND (to_end, type, row) > (?2, ?3, ?4) ORDER BY to_end, type, row");
    s.Bind(1, cursor.keyEnd).Bind(2, cursor.toEnd).Bind(3, cursor.type).Bind(4, cursor.row);
    if (cursor.mode == kRelModeByType) s.Bind(5, cursor.singleType);
    return s;
}

// The next record after the cursor's position that the cursor selects: from the records read
// ahead while their snapshot serves, else read from the position, with up to `readAhead`
// selected records in all kept behind it when a snapshot holds them.
StoreStatus NextRecord(Database& db, RelationshipCursor& cursor, std::size_t readAhead,
                       RelationshipRow* out) {
    RelationshipsAhead& ahead = cursor.ahead;
    if (ahead.snapshot != 0 && ahead.snapshot == db.snapshot().Serving()) {
        if (ahead.next < ahead.rows.size()) {
            *out = ahead.rows[ahead.next++];
            return StoreStatus::kFound;
        }
        if (ahead.complete) return StoreStatus::kMissing;
    }
    ahead.rows.clear();
    ahead.next = 0;
    ahead.complete = false;
    ahead.snapshot = 0;
    Statement s = ReadAfterPosition(db, cursor);
    StoreStatus found = StoreStatus::kFound;
    RelationshipRow row;
    while (ahead.rows.size() < readAhead) {
        found = ReadRelationship(s, &row);
        if (found != StoreStatus::kFound) break;
        if (cursor.mode != kRelModeAll && !Selected(cursor, row.type)) continue;
        ahead.rows.push_back(row);
        // Without a snapshot nothing read ahead could be handed out later.
        if (db.snapshot().Current() == 0) break;
    }
    if (found == StoreStatus::kFailed) {
        ahead.rows.clear();
        return found;
    }
    ahead.complete = found == StoreStatus::kMissing;
    ahead.snapshot = db.snapshot().Current();
    if (ahead.rows.empty()) return StoreStatus::kMissing;
    *out = ahead.rows[ahead.next++];
    return StoreStatus::kFound;
}

bool StartCursor(RelationshipCursor* cursor, const DdId* keyEnd, const std::uint16_t* relType,
                 const unsigned char* typeMask, int mode) {
    *cursor = RelationshipCursor{};
    cursor->mode = mode;
    if (mode == kRelModeAll) {
        cursor->active = true;
        return true;
    }
    if ((mode != kRelModeByType && mode != kRelModeMasked) || keyEnd == nullptr) return false;
    cursor->keyEnd = *keyEnd;
    if (mode == kRelModeByType) {
        if (relType == nullptr) return false;
        cursor->singleType = *relType;
    } else if (typeMask == nullptr) {
        cursor->allTypes = true;
    } else {
        std::memcpy(cursor->mask.data(), typeMask, kRelTypeMaskSize);
    }
    cursor->active = true;
    return true;
}

// Reads the next record of the cursor and hands it out.
int Advance(ControlBlock* cb, Database& db, RelationshipCursor& cursor, std::size_t readAhead,
            DdId* otherEnd, std::uint16_t* relType, DdId* keyEnd) {
    RelationshipRow row;
    const StoreStatus found = NextRecord(db, cursor, readAhead, &row);
    if (found != StoreStatus::kFound) return ResultOf(found, kNoRelationship);
    cursor.toEnd = row.toEnd;
    cursor.type = row.type;
    cursor.row = row.row;
    if (otherEnd != nullptr) *otherEnd = row.toEnd;
    if (relType != nullptr) *relType = static_cast<std::uint16_t>(row.type);
    if (cursor.mode == kRelModeAll && keyEnd != nullptr) *keyEnd = row.fromEnd;
    cb->recordMark = row.deleted ? 1 : 0;
    return 0;
}

}  // namespace

}  // namespace kivohost::store

using namespace kivohost::store;

KIVO_HOST_API int KIVODBIO_FirstRelationship(ControlBlock* cb, DdId* otherEnd,
                                             std::uint16_t* relType, DdId* keyEnd, int,
                                             const unsigned char* typeMask, int mode, int) {
    return GuardedCall(kGuardedFailure, [&]() -> int {
        OpenStore* store = OpenStoreOf(cb);
        if (store == nullptr) return kRelNotOpen;
        if (!StartCursor(&store->relationships, keyEnd, relType, typeMask, mode))
            return kRelBadMode;
        return Advance(cb, *store->db, store->relationships, ReadAheadOf(mode), otherEnd,
                       relType, keyEnd);
    });
}

KIVO_HOST_API int KIVODBIO_NextRelationship(ControlBlock* cb, DdId* otherEnd,
                                            std::uint16_t* relType, DdId* keyEnd, int,
                                            const unsigned char*, int, int) {
    return GuardedCall(kGuardedFailure, [&]() -> int {
        OpenStore* store = OpenStoreOf(cb);
        if (store == nullptr) return kRelNotOpen;
        if (!store->relationships.active) return kNoRelationship;
        return Advance(cb, *store->db, store->relationships,
                       ReadAheadOf(store->relationships.mode), otherEnd, relType, keyEnd);
    });
}

KIVO_HOST_API int KIVODBIO_DoneRelationship(ControlBlock* cb, DdId*, std::uint16_t*, DdId*, int,
                                            const unsigned char*, int, int) {
    return GuardedCall(kGuardedFailure, [&]() -> int {
        if (OpenStore* store = OpenStoreOf(cb)) store->relationships = RelationshipCursor{};
        return 0;
    });
}

// Looks for one selected record of the key end, without touching the iteration.
KIVO_HOST_API int KIVODBIO_OneOfRelationship(ControlBlock* cb, DdId* otherEnd,
                                             std::uint16_t* relType, DdId* keyEnd, int,
                                             const unsigned char* typeMask, int mode, int) {
    return GuardedCall(kGuardedFailure, [&]() -> int {
        OpenStore* store = OpenStoreOf(cb);
        if (store == nullptr) return kRelNotOpen;
        RelationshipCursor cursor;
        if (mode == kRelModeAll || !StartCursor(&cursor, keyEnd, relType, typeMask, mode)) {
            return kRelBadMode;
        }
        return Advance(cb, *store->db, cursor, 1, otherEnd, relType, keyEnd);
    });
}

KIVO_HOST_API int KIVODBIO_AddRelationship(ControlBlock* cb, DdId fromEnd, DdId toEnd, int relType,
                                           int, int) {
    return GuardedCall(kGuardedFailure, [&]() -> int {
        OpenStore* store = OpenStoreOf(cb);
        if (store == nullptr) return kRelNotOpen;
        const bool added =
            store->db->Prepare("INSERT INTO relationship(from_end, to_end, type) VALUES(?, ?, ?)")
                .Bind(1, fromEnd)
                .Bind(2, toEnd)
                .Bind(3, relType & 0xFFFF)
                .Run();
        if (!added) return kRelFailed;
        NoteStoreChange();
        return 0;
    });
}

// Deletes one live record from `fromEnd` to `toEnd` of the type, or of any type when the
// type is 0. A directory store marks it; a named store removes it at once.
KIVO_HOST_API int KIVODBIO_DeleteRelationship(ControlBlock* cb, DdId fromEnd, DdId toEnd,
                                              int relType, int) {
    return GuardedCall(kGuardedFailure, [&]() -> int {
        OpenStore* store = OpenStoreOf(cb);
        if (store == nullptr) return kRelNotOpen;
        Database& db = *store->db;
        WriteTransaction tx(db);
        if (!tx.started()) return kRelFailed;
        std::int64_t row = 0;
        {
            Statement find = db.Prepare(
                "SELECT row FROM relationship WHERE from_end = ?1 AND to_end = ?2 AND deleted = 0"
                " AND (?3 = 0 OR type = ?3) ORDER BY row LIMIT 1");
            find.Bind(1, fromEnd).Bind(2, toEnd).Bind(3, relType & 0xFFFF);
            if (!find.Step()) return find.failed() ? kRelFailed : kNoRelationship;
            row = find.Int(0);
        }
        const bool done =
            (store->named() ? db.Prepare("DELETE FROM relationship WHERE row = ?")
                            : db.Prepare("UPDATE relationship SET deleted = 1 WHERE row = ?"))
                .Bind(1, row)
                .Run();
        if (!done || !tx.Commit()) return kRelFailed;
        NoteStoreChange();
        return 0;
    });
}
