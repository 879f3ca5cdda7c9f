// The creation of a new definition for load generation, which the host may call as well: the
// definition's name, its generated attribute values, its key, and its creation under the
// encyclopedia lock and the host's critical region.
#pragma once

#include <functional>

#include "frame/host/kivo_types.h"

// Creates a definition of class `majorType` and type `minorType` named "<type name>_<nameText>"
// (quoted and qualified by the naming library), filling every attribute that the type's
// dictionary marks to be given a value on creation. Returns the new ddId; 0 when the
// encyclopedia lock or the critical region stayed held by another user for as long as the
// LockWait setting allows, or when the store failed; when a definition of that name exists
// already, nothing is created and the result is what the lookup left in its ddId argument.
// `reserved` is not used.
extern "C" KIVO_EXPORT DdId KIVO_STDCALL LoadGenCreateObject(int majorType, int minorType,
                                                             const char* nameText, int reserved);

// Why a creation gave no definition.
enum class CreationRefusal {
    kNone,           // created, or one of the name existed already
    kLockNotFree,    // the encyclopedia lock stayed held by another user for LockWait
    kRegionNotFree,  // the critical region stayed held by another user for LockWait
    kNotCreated,     // the store failed (its last error tells why)
    kStopped,        // the host was asked to quit while a lock or the region was waited for
};

// LoadGenCreateObject's work, telling its caller why nothing was created. A lock or region
// that another user holds is waited for (up to the LockWait setting); `waiting` is called
// with what is waited for ("the encyclopedia lock", "the critical region") when a wait
// begins.
DdId CreateLoadObject(int majorType, int minorType, const char* nameText,
                      const std::function<void(const char*)>& waiting, CreationRefusal* refusal);
