/*
 * Turns the memos given by a model's entities into a numbered list, with each entity's reference
 * and text. The first pass hands out references, the second copies the texts, because an entity
 * may name a shared reference before the entity that gives its memo.
 */
#include "cli/model/memo_assignment.h"

#include "cli/model/memo_text.h"
#include "cli/model/model_error.h"

namespace kivocli {

MemoAssignment AssignMemos(const Model& model) {
    MemoAssignment assignment;
    std::map<std::string, std::size_t> memoOfShared;  // index into assignment.memos
    for (std::size_t i = 0; i < model.entities.size(); ++i) {
        const EntityModel& entity = model.entities[i];
        const std::string path = FieldPath(ItemPath("entities", i), "memo");
        if (entity.sharedMemo.empty() && !entity.memo) continue;
        std::size_t slot = assignment.memos.size();
        if (!entity.sharedMemo.empty()) {
            // A repeated shared name keeps its first slot: "x", an own memo, then "x" again get
            // references 1, 2 and 1.
            const auto [found, added] = memoOfShared.emplace(entity.sharedMemo, slot);
            slot = found->second;
            if (added) assignment.memos.push_back({static_cast<std::uint32_t>(slot + 1), ""});
        } else {
            assignment.memos.push_back({static_cast<std::uint32_t>(slot + 1), ""});
        }
        if (entity.memo) assignment.memos[slot].text = BuildMemoText(*entity.memo, path);
        assignment.referenceOfEntity[entity.ddId] = assignment.memos[slot].reference;
    }
    for (const EntityModel& entity : model.entities) {
        // An entity without a memo gets its entry of 0 here.
        const std::uint32_t reference = assignment.referenceOfEntity[entity.ddId];
        if (reference != 0) assignment.textOfEntity[entity.ddId] = assignment.memos[reference - 1].text;
    }
    return assignment;
}

}  // namespace kivocli
