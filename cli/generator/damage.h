// Puts faults of every kind in the fault table into a generated model: each item is damaged
// with the given probability, by a kind chosen among those that fit it, and every kind that
// did not come up is then given to one item that fits it, so that a large enough repository
// holds each at least once. The first entity of every type stays sound: faults that copy a
// name, a GUID or a memo copy it from there, and other faults point at the hub data store.
#pragma once

#include "cli/generator/generator_random.h"
#include "cli/model/model.h"

namespace kivocli {

// *nextId: the first ddId not handed out yet, on return also not. repairableOnly: only the
// kinds that one repairing run mends without leaving a finding behind.
void ApplyDamage(double rate, bool repairableOnly, GeneratorRandom& random, DdId* nextId,
                 Model* model);

}  // namespace kivocli
