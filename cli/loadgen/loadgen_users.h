// kivo loadgen --users N: several users on one encyclopedia, as N kivo loadgen processes
// (runs NAME-1 to NAME-N) on the same encyclopedia and log folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/commands/command.h"

namespace kivocli {

struct UserRuns {
    std::vector<std::string> childArgs;  // the loadgen arguments every user shares
    std::string runName;                 // NAME: the users' runs are NAME-1 ... NAME-N
    unsigned users = 0;
    std::uint32_t seed = 0;  // the given seed; the users' seeds are drawn from it
    bool showProgress = true;  // one progress line for all users on a terminal (not --quiet)
};

// Starts the users one after the other (each after the previous one's start has scanned the
// encyclopedia under its lock, which only one start can hold), shows one progress line for
// all of them on a terminal, waits for all, and forwards Ctrl-C and SIGTERM to each. Ends
// with the users that halted or failed and the kivo loadreport command for all of them.
// Returns 1 when any user's run halted or failed, else 0.
int RunUsers(const Command& self, const UserRuns& runs);

}  // namespace kivocli
