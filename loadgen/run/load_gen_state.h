// The state of a load run: what the start sets up, and what its outputs and statistics need.
// The tick adds its own fields here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/host/kivo_store.h"
#include "frame/host/win32.h"
#include "loadgen/output/statistics_sets.h"

inline constexpr std::size_t kRunNameSize = 260;  // 259 characters and the terminator

struct LoadGenRunState {
    // The load clock in seconds: 0 no run, -1 started and waiting at the start gate, then
    // the number of the last second served. A run is running from 1 on.
    std::int32_t clock = 0;
    std::int32_t earliestAction = 10000;  // the smallest nextAction drawn at the start
    ControlBlock* controlBlock = nullptr;  // the run's encyclopedia
    // The store's current control block before the start; given back when the run ends.
    ControlBlock* previousControlBlock = nullptr;
    // The start made the run's control block the store's current one (and has one to give
    // back).
    bool controlBlockSet = false;
    char runName[kRunNameSize] = {};       // names the run's files and its shared-log lines
    const void* typeTable = nullptr;       // the host's definition-type table, 14-byte entries
    std::uint32_t reserved = 0;            // the start's third argument: kept, not used
    HWND window = 0;                       // owns the run's timer
    // The start opened the host's report window for this run.
    bool reportWindowOpen = false;
    std::int32_t entitiesScanned = 0;  // diagrams and definitions the population scan saw

    // Set by the start, kept by the tick.
    std::uint32_t missedTicks = 0;  // ticks that arrived while one was being served
    int paused = 0;                 // the last tick found the pause file
    int waitAnnounced = 0;          // the waiting line has been written for this start
    int tickBusy = 0;               // a tick is being served

    // The run log and the statistics file, open from the start to the stop; HFILE_ERROR when
    // not open, and then skipped by their writers.
    HFILE runLogFile = HFILE_ERROR;
    HFILE csvFile = HFILE_ERROR;
    // Shared-log lines lost one after another; the next line written carries the number.
    std::uint32_t sharedLogFailures = 0;

    // The store's counters: at the start (the whole run; the reporting interval until its
    // first line), and at the start or at the last statistics row.
    PerfCounters runBaseline;
    PerfCounters reportBaseline;
    PerfCounters logBaseline;
};
