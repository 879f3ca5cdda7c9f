// What one session line of a run log says about an operation: done with its elapsed time, refused
// by another user's lock, failed, or nothing to count (BEGIN, waiting, the steps of FK
// propagation). The forms are the run's own lines, after the time text and "[index] ".
#pragma once

#include <cstdint>
#include <string_view>

#include "cli/loadreport/operation_kinds.h"

namespace kivocli::loadreport {

struct OperationLine {
    enum class Outcome {
        kDone,        // a timed line: counted, with its time (a failed FK propagation too)
        kConflict,    // "... unavailable (locked)": another user held the lock
        kFailure,     // asked for and not done
        kFkFailure,   // a failed step of an FK propagation, whose DONE line follows
        kOther,       // no operation
        kUnreadable,  // an operation's line whose time or id cannot be read
    };
    Outcome outcome = Outcome::kOther;
    OperationKind kind = OperationKind::kDiagramOpen;
    std::uint32_t ms = 0;  // kDone only
};

// text: the line after its time text and "[index] ".
OperationLine ReadOperationLine(std::string_view text);

}  // namespace kivocli::loadreport
