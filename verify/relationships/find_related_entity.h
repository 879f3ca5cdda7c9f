// The entity that another one is tied to by a relationship of a given type, e.g. the
// definition that a reference attribute names.
#pragma once

#include <cstdint>

#include "frame/host/records.h"

struct VerifyPass;

// Looks through the relationships of type relType from ddId, in ascending order of their
// other end, for the first entity of the given major and minor type. Found: copies its name
// into nameOut (room for kEntityNameMax characters and the terminator) and its ddId into
// ddIdOut, and returns 1. Returns 0, leaving both outputs alone, when there is none or when
// relType lies beyond the relationship-type mask. Needs the store open.
int FindRelatedEntity(VerifyPass& pass, DdId ddId, int majorType, int minorType, int relType,
                      char* nameOut, DdId* ddIdOut);
