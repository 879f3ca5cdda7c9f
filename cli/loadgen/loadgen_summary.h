// What kivo loadgen prints on standard output when a run has ended: how it ended, per kind of
// operation the count, failures, lock conflicts and percentiles of the times, the run's
// utilization, where its files are and the kivo loadreport command that reports them.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "frame/kivoverify.h"

namespace kivocli {

struct RunSummaryContext {
    std::string runName;
    unsigned speed = 1;          // as --speed gave it: 0 is max
    std::uint64_t wallMs = 0;    // wall time from the opening of the start gate to the end
};

void WriteRunSummary(std::ostream& out, const LoadRunFigures& figures,
                     const RunSummaryContext& context);

// The folder of the run's files, as the figures name them: "" when the run wrote none.
std::string LogFolderOf(const LoadRunFigures& figures);

// "kivo loadreport FOLDER RUN", each word quoted for a POSIX shell where it needs it.
std::string LoadReportCommand(const std::string& folder, const std::string& runName);

// Why the run halted, printable on one line: control characters become '?'.
std::string HaltReasonOf(const LoadRunFigures& figures);

}  // namespace kivocli
