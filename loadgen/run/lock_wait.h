// Locks on the whole encyclopedia that a session or a start takes: another user may hold
// them for a while (a start's scan, a reorganization, a creation), so a refusal is waited out,
// as a user would wait, for up to the LockWait setting, before it counts as a failure.
#pragma once

#include <cstdint>
#include <functional>

enum class LockWait {
    kTaken,
    kNotFree,  // still refused when LockWait had passed
    kStopped,  // the host was asked to quit while the lock was waited for
};

// Tries `take` until it gives true, every 100 ms, for up to `lockWait` seconds (the LockWait
// setting) of wall time, and no longer once the host is asked to quit. At the first refusal
// `announce` is called once, so that the run says that it waits (it may be empty).
LockWait TakeLockWaiting(std::int32_t lockWait, const std::function<bool()>& take,
                         const std::function<void()>& announce);
