// Why a verification failed, in one line that says what the user can do about it, taken from
// the findings of the pass that failed: the module's report shows the lines, but not which of
// them stopped the pass.
#pragma once

#include <string>

#include "cli/findings/findings_recorder.h"

namespace kivocli {

struct PassFailure {
    int pass = 0;              // the pass that failed; 0 when none ran
    std::string cause;         // stopped, store, diagram-file, rename-failed, duplicate-diagram-names, ...
    const RecordedFinding* finding = nullptr;  // the finding that failed it; null when none says
    std::string reason;        // one line: why, and what to do
};

// The failure of a verification whose module returned a failure: the finding of the failed
// pass whose cause weighs most (the host's quit, then a store that failed, before a file it
// could not read, before a name left twice), else a reason that only names the pass.
PassFailure ExplainFailure(const FindingsRecorder& recorder);

}  // namespace kivocli
