// Where a load run stands, as its progress line shows it: the phase, the load clock against
// the Duration, and the operations, failures and lock conflicts so far, for one run or summed
// over the users of a --users start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/kivoverify.h"

namespace kivocli {

struct LoadProgress {
    LoadRunPhase phase = kLoadRunNone;
    std::int32_t clock = 0;     // seconds of the load clock served
    std::int32_t duration = 0;  // 0: the run goes on until it is stopped
    std::uint64_t operations = 0;
    std::uint64_t failures = 0;
    std::uint64_t conflicts = 0;

    bool operator==(const LoadProgress&) const = default;
};

LoadProgress ProgressOf(const LoadRunFigures& figures);

// "m:ss", as the run's own lines write the load clock.
std::string ClockText(std::int32_t seconds);

// The line of one run. `ticked`: a timer tick has come since the start, so a run still
// waiting waits at its start gate rather than for its first tick. `wallSeconds`: since the
// run began (the gate opened), for the rate of operations.
std::string RunProgressText(const LoadProgress& progress, bool ticked, double wallSeconds);

// The line of several users: how many wait, run and have ended, the range of their clocks,
// and their summed operations, failures and conflicts. Users without figures yet are left
// out; `wallSeconds` is since the first user began.
std::string TeamProgressText(const std::vector<LoadProgress>& users, double wallSeconds);

}  // namespace kivocli
