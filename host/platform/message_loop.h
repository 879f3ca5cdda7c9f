// The host's message loop: it serves the timers set with SetTimer on the thread that runs it.
#pragma once

#include <functional>

#include "frame/host/kivo_types.h"

namespace kivohost {

// Calls due timer procedures on the calling thread, sleeping until the next timer is due,
// for as long as keepRunning() returns true (asked again at least every 50 ms).
KIVO_HOST_CPP void RunMessageLoop(std::function<bool()> keepRunning);

// Calls every timer procedure that is due now, each at most once, without sleeping.
// Returns the number of procedures called.
KIVO_HOST_CPP int PumpDueTimers();

}  // namespace kivohost
