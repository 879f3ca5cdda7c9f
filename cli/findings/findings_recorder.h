// Takes the lines the module hands to its finding sink during a verification and keeps the
// findings among them: every counted error and warning, with its kind, the lines that follow
// it (what the repair did, details), whether the pass mended it, the counts of each pass and
// the pass that failed.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "frame/host/kivo_types.h"
#include "frame/kivoverify.h"

namespace kivocli {

struct RecordedFinding {
    int pass = 0;
    bool error = true;
    int message = 0;
    std::string kind;
    bool repairable = false;  // whether the repair can mend a finding of its kind
    std::string text;
    std::string line;
    nlohmann::json arguments = nlohmann::json::array();
    std::vector<DdId> entities;
    bool repaired = false;
    std::vector<std::string> details;
};

struct PassCounts {
    int errors = 0;
    int warnings = 0;
};

class FindingsRecorder {
public:
    // The sink the module calls; context is the recorder.
    static void KIVO_STDCALL Receive(const KivoFinding* finding, void* context);

    void Take(const KivoFinding& finding);

    const std::vector<RecordedFinding>& findings() const { return findings_; }
    const std::map<int, PassCounts>& passes() const { return passes_; }
    // The pass that the module said failed; 0 when none did.
    int failedPass() const { return failedPass_; }
    // True when a line could not be kept (out of memory): the findings are incomplete.
    bool lostLines() const { return lostLines_; }

private:
    void OpenFinding(const KivoFinding& finding);
    void TakeRole(const KivoFinding& finding);
    // Marks the open finding mended, with the findings before it in its group that name the
    // same entities (one relationship record can be reported for each of its ends).
    void MarkOpenMended();

    std::vector<RecordedFinding> findings_;
    std::map<int, PassCounts> passes_;
    int open_ = -1;                      // the finding that the following lines belong to
    std::vector<int> group_;             // the findings since the last heading or repair line
    std::vector<int> lastMended_;        // the findings the latest repair line mended
    std::map<std::string, int> queued_;  // findings queued for deletion, by their arguments
    bool lostLines_ = false;
    int failedPass_ = 0;
};

}  // namespace kivocli
