// The per-entity relationship check: every relationship of an entity must be stored as
// exactly one forward record and exactly one reverse record (type XOR 1). Runs while the
// scan has the store open; each reading is ended before the function returns.
#pragma once

#include "frame/host/records.h"

struct VerifyPass;

// Reads the relationships of ddId, in the order the store delivers them, into
// the pass's entityRelations and returns their number (at most its capacity; more are
// reported and left unchecked).
int CollectEntityRelationships(VerifyPass& pass, DdId ddId);

// The number of records of relType from fromEnd to toEnd, or -1 for a type that the
// relationship-type mask cannot select (such records cannot be read by type).
int CountRelationships(VerifyPass& pass, DdId fromEnd, DdId toEnd, int relType);

// Checks the first `count` entries of the pass's entityRelations, which hold the
// relationships of ddId, last entry first. Under repair switch 2 a relationship with a
// missing or repeated record is rewritten to exactly one record. Returns 0.
int CheckEntityRelationships(VerifyPass& pass, DdId ddId, int count);
