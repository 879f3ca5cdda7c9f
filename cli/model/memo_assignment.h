// The memos of a model under their store references: numbered from 1 in the order the
// entities name them; entities that name one shared reference share its memo.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "cli/model/model.h"
#include "host/store/encyclopedia.h"

namespace kivocli {

struct MemoAssignment {
    std::vector<kivohost::RawMemo> memos;
    std::map<DdId, std::uint32_t> referenceOfEntity;  // 0: no memo
    std::map<DdId, std::string> textOfEntity;
};

// Throws ModelError when a memo cannot be built.
MemoAssignment AssignMemos(const Model& model);

}  // namespace kivocli
