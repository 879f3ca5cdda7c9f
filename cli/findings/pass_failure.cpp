/*
 * Picks the one finding that best explains why a pass failed and words it for the user.
 * ExplainFailure takes the failed pass from the recorder, walks kCauses from the top and stops at
 * the first kind the pass has a finding of, so the order of the table decides, not the order of
 * the findings. The PassFailure it returns points into the recorder's findings, so it must not
 * outlive them or be used after more lines are taken.
 */
#include "cli/findings/pass_failure.h"

#include <string_view>

#include "cli/findings/finding_kinds.h"

namespace kivocli {

namespace {

// The kinds that fail a pass, the weightiest first, with what the user can do.
struct FailureCause {
    const FindingKind* kind;
    const char* cause;
    const char* advice;  // after the finding's text; "" when the text says it all
};

// When a pass has both a duplicate name and a failed rename, the rename must win, because the
// reason for a duplicate advises the very --repair that did not succeed. The advice for duplicates
// is empty since DuplicateNamesReason words the whole reason.
const FailureCause kCauses[] = {
    {&kind::kVerificationStopped, "stopped",
     " (the rest of the encyclopedia was not verified: verify again)"},
    {&kind::kStoreFailure, "store", ""},
    {&kind::kStoreNotOpened, "store", ""},
    {&kind::kEntityNotFoundById, "store",
     " (the store's index and its entities disagree; nothing more was repaired in that pass)"},
    {&kind::kDiagramFileUnreadable, "diagram-file",
     " (repair never writes diagram files: put the file back, from kivo undo or a backup, and "
     "verify again)"},
    {&kind::kSymbolMemoUnreadable, "diagram-file",
     " (repair never writes diagram files: put the file back, from kivo undo or a backup, and "
     "verify again)"},
    {&kind::kDiagramNotRenamed, "rename-failed",
     " (no free name up to _100, or the store refused the rename: rename it by hand and "
     "verify again)"},
    {&kind::kDuplicateDiagramName, "duplicate-diagram-names", ""},
};

// A count of 1 gives "1 diagram name is"; 3 gives "3 diagram names are", and 0 takes the plural
// too.
std::string Plural(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// Duplicate diagram names fail every verification without repair, as designed: the names
// must be unique before the diagrams can be told apart, and only a repair renames.
std::string DuplicateNamesReason(std::size_t names, const RecordedFinding& first) {
    return Plural(names, "diagram name is", "diagram names are") +
           " used more than once within a diagram type (" + first.text +
           "); without --repair that fails the pass: kivo verify --repair renames the others "
           "NAME_1, NAME_2, ...";
}

}  // namespace

PassFailure ExplainFailure(const FindingsRecorder& recorder) {
    PassFailure failure;
    failure.pass = recorder.failedPass();
    if (failure.pass == 0) {
        failure.cause = "no-pass";
        failure.reason = "the verification could not be completed: no pass ran to its end";
        return failure;
    }
    const std::string prefix = "pass " + std::to_string(failure.pass) + " failed: ";
    for (const FailureCause& cause : kCauses) {
        std::size_t count = 0;
        for (const RecordedFinding& finding : recorder.findings()) {
            // Kinds are compared by the text of their names, since a finding keeps a copy of the
            // name and not the FindingKind.
            if (finding.pass != failure.pass || finding.kind != cause.kind->name) continue;
            // The first finding of the kind supplies the text; the others only add to the count,
            // which is worded for duplicate names alone.
            if (count++ == 0) failure.finding = &finding;
        }
        if (count == 0) continue;
        failure.cause = cause.cause;
        failure.reason = prefix + (cause.kind == &kind::kDuplicateDiagramName
                                       ? DuplicateNamesReason(count, *failure.finding)
                                       : failure.finding->text + cause.advice);
        return failure;
    }
    failure.cause = "unexplained";
    failure.reason = prefix + "no finding of the pass says why; see the report";
    return failure;
}

}  // namespace kivocli
