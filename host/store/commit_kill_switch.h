// For tests of what a killed writer leaves behind: with the environment variable
// KIVO_TEST_KILL_AT_COMMIT=N, the process kills itself (SIGKILL) at its Nth store write,
// after the write's changes are made and before they are committed. Without it nothing
// happens.
#pragma once

namespace kivohost::store {

void CountCommitAndKillWhenDue();

}  // namespace kivohost::store
