// The host's message loop: it serves the timers set with SetTimer on the thread that runs it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "frame/host/kivo_types.h"

namespace kivohost {

// Calls due timer procedures on the calling thread, sleeping until the next timer is due,
// for as long as keepRunning() returns true (asked again at least every 50 ms).
KIVO_HOST_CPP void RunMessageLoop(std::function<bool()> keepRunning);

// Calls every timer procedure that is due now, each at most once, without sleeping.
// Returns the number of procedures called.
KIVO_HOST_CPP int PumpDueTimers();

// How many timer periods pass per period of wall time: 1 (the default) is real time, N serves
// every timer N times as often, and 0 serves due timers back to back without ever sleeping.
// Only the scheduling changes: GetTickCount and the time handed to a procedure stay real
// milliseconds. A change counts at once: every timer is next due one period (at the new
// speed) from now.
KIVO_HOST_CPP void SetTimerSpeed(unsigned factor);

// How many timer procedures the loop has called in this process and the wall time they took,
// so that a caller can tell a timer's own cost from the loop's sleeping and scheduling.
struct TimerCallTotals {
    std::uint64_t calls = 0;
    std::chrono::steady_clock::duration time{};
};
KIVO_HOST_CPP TimerCallTotals ReadTimerCallTotals();

}  // namespace kivohost
