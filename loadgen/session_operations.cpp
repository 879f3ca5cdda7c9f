#include "loadgen/session_operations.h"

#include "loadgen/diagram_session.h"

// The sessions' operations, filled in here as they are built; a kind left empty is not
// simulated.
SessionKindOperations SessionOperations[kSessionKindCount] = {
    // kDiagramSession
    {[](int index) {
         RunDiagramSession(index, 1);
         return 1;
     },
     [](int index) { RunDiagramSession(index, 0); }},
};
