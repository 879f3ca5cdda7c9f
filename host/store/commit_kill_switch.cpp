#include "host/store/commit_kill_switch.h"

#include <signal.h>

#include <cstdlib>

namespace kivohost::store {

namespace {

// The write to die at; 0 when the switch is off.
long KillAtCommit() {
    static const long due = [] {
        const char* value = std::getenv("KIVO_TEST_KILL_AT_COMMIT");
        if (value == nullptr) return 0L;
        char* end = nullptr;
        const long parsed = std::strtol(value, &end, 10);
        return end != value && *end == '\0' && parsed > 0 ? parsed : 0L;
    }();
    return due;
}

}  // namespace

void CountCommitAndKillWhenDue() {
    static long commits = 0;
    const long due = KillAtCommit();
    if (due != 0 && ++commits == due) ::raise(SIGKILL);
}

}  // namespace kivohost::store
