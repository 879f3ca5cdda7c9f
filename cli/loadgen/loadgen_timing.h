// What a load run's ticks cost, for the benchmarks: `kivo loadgen --timing` reads a mark when
// the run has started and another when it has ended, and prints their difference on standard
// error. Nothing of it reaches the run's log, statistics or report.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

#include "host/platform/message_loop.h"

namespace kivocli {

struct LoadGenTimingMark {
    std::chrono::steady_clock::time_point wall;
    kivohost::TimerCallTotals ticks;
    std::uint32_t storeMs = 0;  // the store's open, I/O and lock time (its waits are I/O)
};

LoadGenTimingMark MarkLoadGenTiming();

// One line, seconds with three decimals: "timing: ticks N wall S tick S store S own S", where
// wall is the time between the marks, tick the time inside the run's timer procedure, store
// the store's time inside it and own what the tick took beyond the store.
void PrintLoadGenTiming(std::FILE* out, const LoadGenTimingMark& start,
                        const LoadGenTimingMark& end);

}  // namespace kivocli
