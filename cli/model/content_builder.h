// Turns a checked model into the raw content of an encyclopedia: entity records, memos under
// their references, relationship records and the bytes of every file.
#pragma once

#include "cli/model/model.h"
#include "host/store/encyclopedia.h"

namespace kivocli {

// Throws ModelError for faults only visible while building (a symbol of a diagram file
// without entity or minor type, doubled xpEnt numbers, memos that do not fit, ...).
kivohost::EncyclopediaContent BuildContent(const Model& model);

// The stored record of an entity: its `record` bytes (or zeros) under its named fields.
EntityRecord BuildEntityRecord(const EntityModel& entity);

}  // namespace kivocli
