/*
 * Sorts the module's lines, in the order they come, into findings and what became of them. Receive
 * passes each line to Take, which first lets TakeRole apply a repair line to the finding already
 * open, then opens a new finding, closes the open one at a plain line, or adds the line to its
 * details. open_, group_, lastMended_ and queued_ carry the state from one line to the next and
 * hold indices into findings_, which stay valid as the vector grows.
 */
#include "cli/findings/findings_recorder.h"

#include <algorithm>

#include "cli/findings/finding_kinds.h"
#include "cli/findings/entity_arguments.h"
#include "frame/messages.h"

namespace kivocli {

namespace {

nlohmann::json ArgumentsOf(const KivoFinding& finding) {
    nlohmann::json values = nlohmann::json::array();
    for (int i = 0; i < finding.argumentCount; ++i) {
        const KivoFindingValue& value = finding.arguments[i];
        if (value.kind == kKivoValueText) {
            values.push_back(value.text != nullptr ? value.text : "");
        } else if (value.kind == kKivoValueUnsigned) {
            // A value held as -1 is written as 4294967295, so a large id does not come out
            // negative.
            values.push_back(static_cast<std::uint32_t>(value.integer));
        } else {
            values.push_back(value.integer);
        }
    }
    return values;
}

// A memo's fault names what is wrong with it in its last text argument.
std::string_view LastTextOf(const KivoFinding& finding) {
    for (int i = finding.argumentCount - 1; i >= 0; --i) {
        const KivoFindingValue& value = finding.arguments[i];
        // The search stops at the last text argument even when its text is null. The view points
        // into the finding's own text, so it must not be kept after the call.
        if (value.kind == kKivoValueText) return value.text != nullptr ? value.text : "";
    }
    return {};
}

}  // namespace

void KIVO_STDCALL FindingsRecorder::Receive(const KivoFinding* finding, void* context) {
    auto* recorder = static_cast<FindingsRecorder*>(context);
    if (finding == nullptr || recorder == nullptr) return;
    // An exception must not pass through the module that makes this call.
    try {
        recorder->Take(*finding);
    } catch (...) {
        // The module cannot be told; the command reports the findings incomplete.
        recorder->lostLines_ = true;
    }
}

void FindingsRecorder::OpenFinding(const KivoFinding& finding) {
    RecordedFinding recorded;
    recorded.pass = finding.passNumber;
    recorded.error = finding.lineKind == kKivoLineError;
    recorded.message = finding.messageNumber;
    const std::string_view lastText = LastTextOf(finding);
    const FindingKind* kind = FindingKindOfMessage(finding.messageNumber, lastText);
    recorded.kind = FindingKindName(finding.messageNumber, lastText);
    recorded.repairable = kind != nullptr && kind->repairable;
    recorded.text = finding.text != nullptr ? finding.text : "";
    recorded.line = finding.line != nullptr ? finding.line : "";
    recorded.arguments = ArgumentsOf(finding);
    for (const int at : EntityArgumentsOf(finding.messageNumber, finding)) {
        recorded.entities.push_back(static_cast<DdId>(finding.arguments[at].integer));
    }
    PassCounts& counts = passes_[finding.passNumber];
    ++(recorded.error ? counts.errors : counts.warnings);
    findings_.push_back(std::move(recorded));
}

void FindingsRecorder::MarkOpenMended() {
    lastMended_.clear();
    if (open_ < 0) return;
    const std::vector<DdId>& named = findings_[open_].entities;
    std::vector<DdId> sortedNamed(named.begin(), named.end());
    std::sort(sortedNamed.begin(), sortedNamed.end());
    for (const int index : group_) {
        // Both lists are sorted, so the order of the ends does not matter: when the open finding
        // names 9 and 5, an earlier one in the group that names 5 and 9 is mended with it. An open
        // finding that names no entity is mended alone.
        std::vector<DdId> other = findings_[index].entities;
        std::sort(other.begin(), other.end());
        if (index == open_ || (!sortedNamed.empty() && other == sortedNamed)) {
            findings_[index].repaired = true;
            lastMended_.push_back(index);
        }
    }
    // The next repair line must not reach back past this one.
    group_.clear();
}

// A repair line speaks of the finding before it; a queued deletion is settled later by a
// line with the same arguments.
void FindingsRecorder::TakeRole(const KivoFinding& finding) {
    const MessageRole role = MessageTraitsOf(finding.messageNumber).role;
    const std::string key = ArgumentsOf(finding).dump();
    switch (role) {
        case MessageRole::kRepairDone:
        case MessageRole::kRepairQueued:
            MarkOpenMended();
            // The deletion counts as done from now on; a kQueueFailed line takes it back. The
            // index keeps the keys of findings with equal arguments apart: arguments [5,9] with
            // findings 3 and 12 give "[5,9]3" and "[5,9]12".
            if (role == MessageRole::kRepairQueued) {
                for (const int index : lastMended_)
                    queued_.emplace(key + std::to_string(index), index);
            }
            break;
        case MessageRole::kRepairFailed:
            for (const int index : lastMended_) findings_[index].repaired = false;
            // A second repair line for the same finding leaves lastMended_ empty, as the group is
            // already cleared, so the open finding is unmarked by itself.
            if (open_ >= 0) findings_[open_].repaired = false;
            lastMended_.clear();
            break;
        case MessageRole::kQueueFailed:
            // Keys with the same beginning stand together in the map. The closing bracket ends the
            // arguments, so "[5,9]" does not match a key made from [5,90].
            for (auto found = queued_.lower_bound(key);
                 found != queued_.end() && found->first.rfind(key, 0) == 0; ++found) {
                findings_[found->second].repaired = false;
            }
            break;
        case MessageRole::kQueueDone:
        case MessageRole::kOther:
            break;
    }
}

void FindingsRecorder::Take(const KivoFinding& finding) {
    // A pass that finds nothing is counted too.
    if (finding.passNumber > 0) passes_[finding.passNumber];
    const bool counted = finding.lineKind == kKivoLineError || finding.lineKind == kKivoLineWarning;
    // A repair line that is itself counted (a record rewritten) mends the finding before it
    // and is a finding of its own, mended by its own act.
    TakeRole(finding);
    if (counted) {
        OpenFinding(finding);
        open_ = static_cast<int>(findings_.size()) - 1;
        group_.push_back(open_);
        const MessageRole role = MessageTraitsOf(finding.messageNumber).role;
        if (role == MessageRole::kRepairDone) {
            findings_[open_].repaired = true;
            // Kept so that a kRepairFailed line that follows takes this mark back together with
            // those TakeRole has just set.
            lastMended_.push_back(open_);
            group_.clear();
        }
        return;
    }
    if (finding.lineKind == kKivoLinePlain) {
        if (finding.messageNumber == kMsgPassFailed) failedPass_ = finding.passNumber;
        // A heading or count ends the finding: later lines are no details of it, and a repair line
        // mends nothing until another finding opens.
        open_ = -1;
        group_.clear();
        return;
    }
    if (open_ >= 0) findings_[open_].details.push_back(finding.line != nullptr ? finding.line : "");
}

}  // namespace kivocli
