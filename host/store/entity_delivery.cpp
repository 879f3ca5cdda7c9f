#include "host/store/entity_delivery.h"

#include "host/store/memos.h"

namespace kivohost::store {

void DeliverEntity(ControlBlock* cb, OpenStore& store, const EntityRow& row, EntityRecord* record) {
    if (record != nullptr) *record = row.record;
    store.lastRead = static_cast<DdId>(row.key.ddId);
    store.hasLastRead = true;
    SetMemoReferenceText(cb, store, row.memoReference);
}

}  // namespace kivohost::store
