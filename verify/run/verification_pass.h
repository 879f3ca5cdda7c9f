// One verification pass: the entity scan, then the relationship phase.
#pragma once

#include "verify/report/report_lines.h"
#include "verify/run/run_options.h"

// What a pass leaves to the lines of the run after it.
struct PassEnd {
    int errorCount = 0;
    int warningCount = 0;
    LineDestination lines;
};

// Returns -1 when the pass failed, else its error count. `end` is left alone by a pass that
// could not start (no path, no store).
int RunVerificationPass(const RunOptions& options, char* repositoryPath, const char* title,
                        int passIndex, PassEnd& end);
