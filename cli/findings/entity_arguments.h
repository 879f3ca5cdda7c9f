// Which arguments of a finding name entities. (What a line of a message does to the finding
// before it: its role in the catalogue, frame/messages.h; its kind: finding_kinds.h.)
#pragma once

#include <vector>

#include "frame/kivoverify.h"

namespace kivocli {

// The positions of the arguments that are ddIds of entities: every unsigned argument, except
// those of the messages that pass identity counters.
std::vector<int> EntityArgumentsOf(int messageNumber, const KivoFinding& finding);

}  // namespace kivocli
