// A verification's progress on a terminal, from what the module already tells the host: the
// status line it sets for every entity and every relationship record it checks, and, through
// the finding sink, the lines that begin a pass and its relationship phase.
#pragma once

#include <cstddef>
#include <string>

#include "cli/generator/progress_line.h"
#include "frame/kivoverify.h"
#include "host/store/record_counts.h"

namespace kivocli {

class VerifyProgress {
public:
    VerifyProgress(bool enabled, const kivohost::RecordCounts& totals);

    bool shown() const { return line_.onTerminal(); }
    // A status text of the module: one more item of the current phase ("" ends a phase).
    void TakeStatus(const std::string& text);
    // A report line of the module: a pass or its relationship phase begins.
    void TakeLine(const KivoFinding& finding);
    // Erases the line before a report line is written to the same terminal.
    void Hide() { line_.Hide(); }

private:
    ProgressLine line_;
    kivohost::RecordCounts totals_;
    std::string phase_ = "verifying";
    std::size_t done_ = 0;
    std::size_t total_ = 0;
};

}  // namespace kivocli
