// Reads a run log: the settings of its header, the elapsed time of every operation line, the lock
// conflicts and failures of every kind, and the totals that the stop wrote. The run's reporting
// lines ("N Minute Encyclopedia; ...", written after every Reporting seconds of the load clock)
// divide its lines into reporting intervals, so that each operation has its place on the load clock
// whatever the speed of the wall clock was. Lines that are not a load run's (no time text in front,
// cut, or an operation line whose time cannot be read) are skipped and listed with their number.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/loadreport/operation_kinds.h"
#include "cli/loadreport/skipped_input.h"

namespace kivocli::loadreport {

// The whole-run figures of the stop's lines.
struct RunTotals {
    bool known = false;  // the three lines were all read
    std::uint32_t loadSeconds = 0;
    std::uint32_t operationTimeMs = 0;
    std::uint32_t ioTimeMs = 0;
    std::uint32_t lockTimeMs = 0;
    std::uint32_t waitTimeMs = 0;
    std::uint32_t failures = 0;  // operations that failed; a run without writes no such line
};

// One kind's operations; each event carries the reporting interval it fell in (0: the first).
struct KindEvents {
    std::vector<std::uint32_t> timesMs;  // every timed line, in the order of the log
    std::vector<std::uint32_t> timeIntervals;
    std::vector<std::uint32_t> failureIntervals;
    std::vector<std::uint32_t> conflictIntervals;
};

struct RunLog {
    std::vector<std::string> settingsLines;  // the header, without the time text
    std::vector<std::string> totalsLines;    // the stop's lines, without the time text
    std::array<KindEvents, kOperationKindCount> kinds;
    std::uint32_t reportingSeconds = 0;  // the header's reporting interval; 0 when not read
    std::uint32_t intervalsEnded = 0;    // reporting lines read
    RunTotals totals;
    bool ended = false;          // the stop's "Load Generation halted" line was read
    unsigned earlierStarts = 0;  // starts before the last one in the same file (not reported)
};

// Reads the run log at path; displayName names it in the skipped lines. False when the file
// cannot be opened.
bool ReadRunLog(const std::string& path, const std::string& displayName, RunLog* log,
                SkippedInputs* skipped);

}  // namespace kivocli::loadreport
