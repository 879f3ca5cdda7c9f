// Puts faults of every kind in the fault table into a generated model: each item is damaged
// with the given probability, by a kind chosen among those that fit it, and every kind that
// did not come up is then given to one item that fits it, so that a large enough repository
// holds each at least once. The first entity of every type stays sound: faults that copy a
// name, a GUID or a memo copy it from there, and other faults point at the hub data store.
#pragma once

#include <cstddef>
#include <vector>

#include "cli/generator/generator_random.h"
#include "cli/model.h"

namespace kivocli {

// The number of items given each kind, in the order of FaultKinds().
std::vector<std::size_t> ApplyDamage(double rate, GeneratorRandom& random, DdId* nextId,
                                     Model* model);

}  // namespace kivocli
