// Writes a model as JSON in the model file format, fields in a fixed order and defaults left
// out, so that two exports of one encyclopedia are the same text.
#pragma once

#include "cli/model/json_fields.h"
#include "cli/model/model.h"

namespace kivocli {

Json WriteModel(const Model& model);

}  // namespace kivocli
