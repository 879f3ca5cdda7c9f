// The store delivers entities in ascending key order (class, type number, name, ddId), so an
// iteration that delivers an entity whose key is not above the one before has not moved: it
// would deliver the same entities again without end. Every loop over the entities keeps its
// last key here and stops when that happens.
#pragma once

#include <cstdint>

#include "frame/host/records.h"

struct VerifyPass;

struct EntityProgress {
    bool started = false;
    std::int64_t majorType = 0;
    std::int64_t typeNumber = 0;
    char name[kEntityNameMax + 1] = {};
    DdId ddId = 0;
};

// Takes the record as the iteration's latest. False, after a failure line that fails the
// pass, when its key is not above the one taken before, or when the host was asked to quit:
// every loop over the entities ends then, so that a long verification ends within a second.
bool TakeNextEntity(VerifyPass& pass, EntityProgress& progress, const EntityRecord& record);
