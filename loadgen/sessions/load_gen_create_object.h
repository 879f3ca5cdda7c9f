// The creation of a new definition for load generation, which the host may call as well: the
// definition's name, its generated attribute values, its key, and its creation under the
// encyclopedia lock and the host's critical region.
#pragma once

#include <cstdint>
#include <functional>

#include "frame/host/kivo_types.h"
#include "frame/kivoverify.h"

// Why a creation gave no definition.
enum class CreationRefusal {
    kNone,           // created, or one of the name existed already
    kLockNotFree,    // the encyclopedia lock stayed held by another user for LockWait
    kRegionNotFree,  // the critical region stayed held by another user for LockWait
    kNotCreated,     // the store failed (its last error tells why)
    kStopped,        // the host was asked to quit while a lock or the region was waited for
};

// LoadGenCreateObject's work, telling its caller why nothing was created. A lock or region
// that another user holds is waited for (up to `lockWait` seconds, the LockWait setting);
// `waiting` is called with what is waited for ("the encyclopedia lock", "the critical region")
// when a wait begins.
DdId CreateLoadObject(std::int32_t lockWait, int majorType, int minorType, const char* nameText,
                      const std::function<void(const char*)>& waiting, CreationRefusal* refusal);
