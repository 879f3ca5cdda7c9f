// The creation of a new definition for load generation, which the host may call as well: the
// definition's name, its generated attribute values, its key, and its creation under the
// encyclopedia lock and the host's critical region.
#pragma once

#include "frame/host/kivo_types.h"

// Creates a definition of class `majorType` and type `minorType` named "<type name>_<nameText>"
// (quoted and qualified by the naming library), filling every attribute that the type's
// dictionary marks to be given a value on creation. Returns the new ddId; 0 when the
// encyclopedia lock or the critical region was refused; when a definition of that name
// exists already, nothing is created and the result is what the lookup left in its ddId
// argument. `reserved` is not used.
extern "C" KIVO_EXPORT DdId KIVO_STDCALL LoadGenCreateObject(int majorType, int minorType,
                                                             const char* nameText, int reserved);
