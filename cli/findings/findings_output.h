// Writes the findings of a verification as JSON Lines (docs/findings-format.md): one object
// per finding, one with the reason when the verification failed, then one with the counts of
// every pass and the result.
#pragma once

#include <ostream>
#include <string>

#include "cli/findings/findings_recorder.h"

namespace kivocli {

struct VerificationOutcome {
    bool repair = false;
    int result = 0;      // what KivoVerify returned
    int exitStatus = 0;  // what kivo verify exits with
};

// The entities the findings name are looked up in the open encyclopedia (after the
// verification, so an entity that the repair deleted is given by its ddId alone).
void WriteFindings(const FindingsRecorder& recorder, const VerificationOutcome& outcome,
                   std::ostream& out);

}  // namespace kivocli
