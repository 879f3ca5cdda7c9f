// What each message of the module's catalogue means for a finding: whether a line of it mends
// the finding before it (or queues it to be deleted, or says that the mending failed), and
// which of its arguments name entities. (Its kind: finding_kinds.h.)
#pragma once

#include <vector>

#include "frame/kivoverify.h"

namespace kivocli {

enum class LineRole {
    kOther,         // a finding of its own, or a heading, count or detail
    kRepairDone,    // the finding before it was mended
    kRepairQueued,  // the finding before it is deleted when its phase ends
    kRepairFailed,  // the mending of the finding before it failed
    kQueueDone,     // a queued deletion was carried out (the arguments name the queued one)
    kQueueFailed,   // a queued deletion failed (the arguments name the queued one)
};

LineRole LineRoleOf(int messageNumber);

// The positions of the arguments that are ddIds of entities: every unsigned argument, except
// those of the messages that pass identity counters.
std::vector<int> EntityArgumentsOf(int messageNumber, const KivoFinding& finding);

}  // namespace kivocli
