// The state of the one load run at a time, as far as its outputs and statistics need it.
// The start and the tick add their own fields here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/host/kivo_store.h"
#include "loadgen/statistics_sets.h"

inline constexpr std::size_t kRunNameSize = 260;  // 259 characters and the terminator

struct LoadGenRunState {
    // The load clock in seconds: 0 no run, -1 started and waiting at the start gate, then
    // the number of the last second served. A run is running from 1 on.
    std::int32_t clock = 0;
    ControlBlock* controlBlock = nullptr;  // the run's encyclopedia
    char runName[kRunNameSize] = {};       // names the run's files and its shared-log lines

    // The run log and the statistics file, open from the start to the stop; HFILE_ERROR when
    // not open, and then skipped by their writers.
    HFILE runLogFile = HFILE_ERROR;
    HFILE csvFile = HFILE_ERROR;
    // Shared-log lines lost one after another; the next line written carries the number.
    std::uint32_t sharedLogFailures = 0;

    // The store's counters at the start or at the last statistics row.
    PerfCounters logBaseline;
};

extern LoadGenRunState LoadGenState;
