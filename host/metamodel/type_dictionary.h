// Type dictionaries in the host's record layout, built from the metamodel's types.
#pragma once

#include <memory>

#include "host/metamodel/metamodel_registry.h"

namespace kivohost {

// The dictionary of one type: flags, text flag and one descriptor per attribute, in order.
// Its texts point into `type`, which must outlive it.
std::unique_ptr<BuiltDictionary> BuildDictionary(const TypeSpec& type);

}  // namespace kivohost
