#include <chrono>
#include <thread>

#include "frame/host/win32.h"

// Milliseconds of the monotonic clock, wrapping at 2^32 as Windows' tick count does.
DWORD GetTickCount(void) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<DWORD>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void Sleep(DWORD milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
