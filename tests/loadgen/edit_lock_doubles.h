// Stand-ins for the host's encyclopedia mode lock and critical region (lock_doubles.cpp) and
// its definition edit sessions (edit_doubles.cpp): they record every call in order and answer
// as the test sets them. A test program links the ones it needs instead of the host's.
#pragma once

#include <string>
#include <vector>

namespace loadgentest {

struct EditLockDoubles {
    int lockAnswer = 1;    // OpenLockEncyclopediaModeId: 0 refuses
    int regionAnswer = 0;  // CriticalRegion(1, ...): non-zero refuses
    // Takes refused before the answers above are given, as while another user holds them.
    int lockRefusals = 0;
    int regionRefusals = 0;
    int openAnswer = 0;  // KivoS_OpenDefinition
    int editAnswer = 1;  // ExecutedIdKivoEditSession, but for a cancel, which is always done
    // "lock <mode> <id>", "unlock <mode> <id>", "region <enter> <id>", "open <ddId>",
    // "edit <ddId> <commit> <action> <name>".
    std::vector<std::string> calls;
};

extern EditLockDoubles gDoubles;

void RecordCall(const std::string& call);

}  // namespace loadgentest
