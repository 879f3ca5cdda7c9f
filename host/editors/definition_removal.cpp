/*
 * Deletes a definition from the store that is already open, provided no symbol stands for it. The
 * fetched row proves the ddId names a definition and supplies the memo reference needed once the
 * row is gone. The symbol check comes before the first write, and relationships, row and memo then
 * go in the same transaction. A return before the commit leaves that transaction uncommitted.
 */
#include "host/editors/definition_removal.h"

#include "host/store/control_blocks.h"
#include "host/store/entity_rows.h"
#include "host/store/memos.h"
#include "host/store/store_database.h"
#include "host/store/store_errors.h"

namespace kivohost::editors {

namespace {

using store::Database;
using store::StoreStatus;

// Whether a live relationship ties a symbol to the definition (either of its two records).
StoreStatus FindStandingSymbol(Database& db, DdId ddId) {
    store::Statement s = db.Prepare(
        "SELECT 1 FROM relationship WHERE deleted = 0 AND ((to_end = ?1 AND type = ?2)"
        " OR (from_end = ?1 AND type = ?3)) LIMIT 1");
    // The xor flips the lowest bit, which turns the type into that of the opposite record: a type
    // 6 would pair with 7. The definition is thus found at either end.
    s.Bind(1, ddId).Bind(2, kRelSymbolToDefinition).Bind(3, kRelSymbolToDefinition ^ 1);
    if (s.Step()) return StoreStatus::kFound;
    // Step is false for no row and for an error alike; without this split a failed read would pass
    // as leave to delete.
    return s.failed() ? StoreStatus::kFailed : StoreStatus::kMissing;
}

// A directory store marks its records deleted until it is reorganized; a named store removes
// them at once, as the store's own relationship deletion does.
bool RemoveRelationships(Database& db, bool named, DdId ddId) {
    if (named) {
        return db.Prepare("DELETE FROM relationship WHERE from_end = ?1 OR to_end = ?1")
            .Bind(1, ddId)
            .Run();
    }
    return db.Prepare(
                 "UPDATE relationship SET deleted = 1"
                 " WHERE deleted = 0 AND (from_end = ?1 OR to_end = ?1)")
        .Bind(1, ddId)
        .Run();
}

}  // namespace

RemovalOutcome RemoveDefinition(DdId ddId) {
    store::OpenStore* open = store::OpenStoreOf(store::CurrentControlBlock());
    if (open == nullptr) return RemovalOutcome::kFailed;
    Database& db = *open->db;
    store::WriteTransaction tx(db);
    if (!tx.started()) return RemovalOutcome::kFailed;
    store::EntityRow row;
    const StoreStatus found = store::FetchEntityById(db, ddId, &row);
    if (found == StoreStatus::kFailed) return RemovalOutcome::kFailed;
    if (found == StoreStatus::kMissing || row.record.majorType != kMajorDefinition)
        return RemovalOutcome::kMissing;
    const StoreStatus drawn = FindStandingSymbol(db, ddId);
    if (drawn != StoreStatus::kMissing)
        return drawn == StoreStatus::kFound ? RemovalOutcome::kDrawn : RemovalOutcome::kFailed;
    // The chain stops at the first failure, before the commit. The memo comes after the row, whose
    // own reference would otherwise still stand.
    if (!RemoveRelationships(db, open->named(), ddId) || !store::DeleteEntityRow(db, ddId) ||
        !store::DeleteMemoIfUnused(db, row.memoReference) || !tx.Commit()) {
        return RemovalOutcome::kFailed;
    }
    store::NoteStoreChange();
    return RemovalOutcome::kRemoved;
}

}  // namespace kivohost::editors
