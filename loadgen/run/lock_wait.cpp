/*
 * Polls for a lock until it is taken, the time runs out or the host asks to quit.
 */
#include "loadgen/run/lock_wait.h"

#include <cstdint>

#include "frame/host/win32.h"
#include "frame/host_quit.h"

namespace {

constexpr DWORD kRetryMs = 100;

}  // namespace

LockWait TakeLockWaiting(std::int32_t lockWait, const std::function<bool()>& take,
                         const std::function<void()>& announce) {
    if (take()) return LockWait::kTaken;
    if (announce) announce();
    // With a lockWait of 0 the loop never runs, so the first try is the only one.
    const std::uint64_t waitMs = std::uint64_t{1000} * static_cast<std::uint32_t>(lockWait);
    const DWORD start = GetTickCount();
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    while (static_cast<DWORD>(GetTickCount() - start) < waitMs) {
        if (HostAskedToQuit()) return LockWait::kStopped;
        Sleep(kRetryMs);
        if (take()) return LockWait::kTaken;
    }
    return LockWait::kNotFree;
}
