// Reads a diagram file back into the structure form of the model, for readable exports:
// only when writing that structure gives exactly the same bytes.
#pragma once

#include <optional>
#include <string>

#include "cli/model/memo_assignment.h"
#include "cli/model/model.h"

namespace kivocli {

// `model` holds the entities the file's symbols are compared with (their fields are left
// out of the structure where they agree); `memos` are the model's memos.
std::optional<DiagramStructure> RecoverDiagramStructure(const std::string& bytes,
                                                        const Model& model,
                                                        const MemoAssignment& memos);

}  // namespace kivocli
