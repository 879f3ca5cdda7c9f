// What a read of the store found: the row asked for, nothing (a missing entity, the end of an
// iteration), or a failure of the database. Every store operation works with this one status
// inside and turns it into its documented result (kivo_store.h) only at its edge, so that a
// failure never reaches a caller as "missing" or "end".
#pragma once

#include "frame/host/kivo_store.h"

namespace kivohost::store {

enum class StoreStatus { kFound, kMissing, kFailed };

// The call's result for a status: 0 when found, `absent` when not there, kStoreFailed when
// the database failed.
inline int ResultOf(StoreStatus status, int absent) {
    switch (status) {
        case StoreStatus::kFound:
            return 0;
        case StoreStatus::kMissing:
            return absent;
        case StoreStatus::kFailed:
            break;
    }
    return kStoreFailed;
}

}  // namespace kivohost::store
