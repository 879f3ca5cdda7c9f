// The closing lines kivo verify writes after the module's report, like a file-system
// checker's: what the first pass found, per kind, and after a repair how much of it was mended
// and how much remains; the same counts go into the findings' summary record.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "cli/findings/findings_recorder.h"

namespace kivocli {

struct KindTally {
    int found = 0;   // findings of the first pass
    int mended = 0;  // findings that a pass mended, in every pass
    int remain = 0;  // findings of the last pass that it did not mend
    bool repairable = false;
};

struct FindingsTally {
    std::map<std::string, KindTally> kinds;  // by kind name
    int firstErrors = 0;
    int firstWarnings = 0;
    int mended = 0;
    int remain = 0;
    int lastPass = 0;        // 0 when no pass reported anything
    int lastPassMended = 0;  // mended by the last pass, which no further pass checked
};

FindingsTally TallyFindings(const FindingsRecorder& recorder);

struct SummaryMode {
    bool repair = false;
    bool dryRun = false;
};

std::vector<std::string> SummaryLines(const FindingsTally& tally, SummaryMode mode);

}  // namespace kivocli
