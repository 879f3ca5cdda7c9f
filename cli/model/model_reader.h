// Reads a model file (JSON) into a Model. Faults of form (wrong field types, values out of
// range, unknown fields) throw ModelError naming the entry and field; the checks against the
// metamodel and between entries are CheckModel's.
#pragma once

#include <string>

#include "cli/model/json_fields.h"
#include "cli/model/model.h"

namespace kivocli {

Model ReadModel(const Json& root);
// Parses the file and reads it; an unreadable file or bad JSON throws ModelError too. The
// messages do not name the file.
Model ReadModelFile(const std::string& path);

}  // namespace kivocli
