// Deleting a definition together with everything of the store that refers to it.
#pragma once

#include "frame/host/records.h"

namespace kivohost::editors {

enum class RemovalOutcome {
    kRemoved,
    kMissing,  // no definition with the ddId
    kDrawn,    // a symbol stands for it: the diagrams would lose their definition
    kFailed,   // the store failed; nothing was changed
};

// In one transaction: the definition, its memo and both records of every relationship it has.
RemovalOutcome RemoveDefinition(DdId ddId);

}  // namespace kivohost::editors
