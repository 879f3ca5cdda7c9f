// Reads an encyclopedia once through the host's store operations, as verification does: every
// entity with its memo (in the iteration's key order), every relationship record, and every
// diagram file that a diagram's memo names.
#pragma once

#include <string>

#include "bench/read_totals.h"

namespace kivobench {

// folder is a directory store's folder. False, with the store's own error text in *error,
// when the store cannot be opened or a call fails.
bool ReadThroughStore(const std::string& folder, ReadTotals* totals, std::string* error);

}  // namespace kivobench
