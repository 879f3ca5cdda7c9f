/*
 * Turns the module's report lines and status texts into a counted progress line: a heading sets
 * the phase and its total, then a non-empty status text advances the count by one.
 */
#include "cli/findings/verify_progress.h"

#include "frame/messages.h"

namespace kivocli {

VerifyProgress::VerifyProgress(bool enabled, const kivohost::RecordCounts& totals)
    : line_(enabled), totals_(totals), total_(static_cast<std::size_t>(totals.entities)) {}

void VerifyProgress::TakeStatus(const std::string& text) {
    if (text.empty()) return;
    ++done_;
    // If status texts outnumber the recorded total, the total shown follows the count: the 12th of
    // 10 appears as 12 of 12.
    line_.Show(phase_.c_str(), done_, total_ > done_ ? total_ : done_);
}

void VerifyProgress::TakeLine(const KivoFinding& finding) {
    if (finding.messageNumber == kMsgPassHeader) {
        phase_ = "pass " + std::to_string(finding.passNumber) + ": entities";
        total_ = static_cast<std::size_t>(totals_.entities);
    } else if (finding.messageNumber == kMsgRelationshipsHeading) {
        phase_ = "pass " + std::to_string(finding.passNumber) + ": relationships";
        total_ = static_cast<std::size_t>(totals_.relationships);
    } else {
        return;
    }
    done_ = 0;
    line_.Show(phase_.c_str(), done_, total_);
}

}  // namespace kivocli
