// The bytes of a model's diagram files: a structure resolved against the model's entities
// (their names, types, definitions and memos) and written as a well-formed file, or the raw
// records or bytes as given.
#pragma once

#include <map>
#include <string>

#include "cli/model/memo_assignment.h"
#include "cli/model/model.h"

namespace kivocli {

class DiagramFileBuilder {
public:
    // Both must outlive the builder.
    DiagramFileBuilder(const Model& model, const MemoAssignment& memos);

    // Throws ModelError (under `path`) for a structure that cannot be written.
    std::string Build(const DiagramFileModel& file, const std::string& path);

private:
    const MemoAssignment& memos_;
    std::map<DdId, const EntityModel*> entities_;
};

}  // namespace kivocli
