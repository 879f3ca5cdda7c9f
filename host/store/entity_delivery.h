// Handing an entity to the caller: its record, and the store's note of the entity read last.
#pragma once

#include "host/store/entity_rows.h"

namespace kivohost::store {

// Results of the entity calls beyond 0 (done) and -1 (no such entity).
constexpr int kEntityMissing = -1;
constexpr int kEntityEnd = 1;  // the iteration has no further entity
constexpr int kStoreNotOpen = 3;
constexpr int kStoreFailed = 5;  // the database refused the call

// Copies the row's record to `record` (when not null) and makes it the entity read last.
void DeliverEntity(ControlBlock* cb, OpenStore& store, const EntityRow& row, EntityRecord* record);

}  // namespace kivohost::store
