// Handing an entity to the caller: its record, and the store's note of the entity read last.
#pragma once

#include "host/store/entity_rows.h"

namespace kivohost::store {

// Results of the entity calls beyond 0 (done) and the failures of kivo_store.h.
constexpr int kEntityMissing = kStoreMissing;
constexpr int kEntityEnd = kStoreEnd;  // the iteration has no further entity

// Copies the row's record to `record` (when not null) and makes it the entity read last.
void DeliverEntity(ControlBlock* cb, OpenStore& store, EntityRow row, EntityRecord* record);

// Delivers the row read last again: its record to `record` (when not null), and its memo
// reference to the control block.
void DeliverLastRead(ControlBlock* cb, const OpenStore& store, EntityRecord* record);

// The row read last when it is this entity's and its snapshot still serves; else null.
const EntityRow* ServedLastRead(const OpenStore& store, DdId ddId);

// The entity with this ddId, as the database holds it now: the row read last when it is that
// entity's and its snapshot still serves, else read from the database.
StoreStatus FetchStoreEntity(OpenStore& store, DdId ddId, EntityRow* row);

}  // namespace kivohost::store
