// Reads a run log: the settings of its header, the elapsed time of every operation line, and
// the totals that the stop wrote. Lines that are not a load run's (no time text in front, cut,
// or an operation line whose time cannot be read) are skipped and listed with their number.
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

struct RunLog {
    std::vector<std::string> settingsLines;  // the header, without the time text
    std::vector<std::string> totalsLines;    // the stop's lines, without the time text
    std::array<std::vector<std::uint32_t>, kOperationKindCount> timesMs;
    RunTotals totals;
    bool ended = false;          // the stop's "Load Generation halted" line was read
    unsigned earlierStarts = 0;  // starts before the last one in the same file (not reported)
};

// Reads the run log at path; displayName names it in the skipped lines. False when the file
// cannot be opened.
bool ReadRunLog(const std::string& path, const std::string& displayName, RunLog* log,
                SkippedInputs* skipped);

}  // namespace kivocli::loadreport
