// The definitions that edit sessions of this process hold open, each under the entity lock
// that other processes see, with the record and memo read when it was opened.
#pragma once

#include <string>

#include "frame/host/records.h"

namespace kivohost::editors {

struct DefinitionEditSession {
    EntityRecord record{};
    std::string memo;
};

// The open edit session of the definition, or null when none is open.
DefinitionEditSession* FindDefinitionEditSession(DdId ddId);
void AddDefinitionEditSession(DdId ddId, const DefinitionEditSession& session);
// Forgets the edit session and gives its entity lock back.
void EndDefinitionEditSession(DdId ddId);

}  // namespace kivohost::editors
