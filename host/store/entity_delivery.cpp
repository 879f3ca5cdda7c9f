/*
 * Keeps the row read last in the store, so that fetching the same entity again can skip the
 * database while that row's snapshot still serves. DeliverEntity sets the note; FetchStoreEntity
 * uses it but leaves it unchanged.
 */
#include "host/store/entity_delivery.h"

#include "host/store/memos.h"

namespace kivohost::store {

void DeliverEntity(ControlBlock* cb, OpenStore& store, EntityRow row, EntityRecord* record) {
    if (record != nullptr) *record = row.record;
    store.lastRead = static_cast<DdId>(row.key.ddId);
    store.hasLastRead = true;
    // Has to precede the move of the row below.
    SetMemoReferenceText(cb, store, row.memoReference);
    store.lastReadRow = std::move(row);
    // The row was read just now, in the snapshot open now (if any).
    store.lastReadSnapshot = store.db->snapshot().Current();
}

void DeliverLastRead(ControlBlock* cb, const OpenStore& store, EntityRecord* record) {
    if (record != nullptr) *record = store.lastReadRow.record;
    SetMemoReferenceText(cb, store, store.lastReadRow.memoReference);
}

const EntityRow* ServedLastRead(const OpenStore& store, DdId ddId) {
    // Snapshot 0 stands for a row read outside any snapshot, which is not served again. The
    // pointer returned leads into the store, and the next DeliverEntity overwrites what it shows.
    if (store.lastReadSnapshot != 0 && store.lastReadRow.key.ddId == ddId &&
        store.lastReadSnapshot == store.db->snapshot().Serving()) {
        return &store.lastReadRow;
    }
    return nullptr;
}

StoreStatus FetchStoreEntity(OpenStore& store, DdId ddId, EntityRow* row) {
    if (const EntityRow* served = ServedLastRead(store, ddId)) {
        *row = *served;
        return StoreStatus::kFound;
    }
    return FetchEntityById(*store.db, ddId, row);
}

}  // namespace kivohost::store
