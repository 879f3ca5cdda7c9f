// Stand-ins for the host's encyclopedia mode lock, its critical region and its definition
// edit sessions: they record every call in order and answer as the test sets them.
#pragma once

#include <string>
#include <vector>

namespace loadgentest {

struct EditLockDoubles {
    int lockAnswer = 1;    // OpenLockEncyclopediaModeId: 0 refuses
    int regionAnswer = 0;  // CriticalRegion(1, ...): non-zero refuses
    // "lock <mode> <id>", "unlock <mode> <id>", "region <enter> <id>", "open <ddId>",
    // "edit <ddId> <commit> <action> <name>".
    std::vector<std::string> calls;
};

extern EditLockDoubles gDoubles;

}  // namespace loadgentest
