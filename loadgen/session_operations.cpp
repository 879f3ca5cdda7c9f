#include "loadgen/session_operations.h"

#include "loadgen/fk_propagation_session.h"

// Each kind's operations, filled in as the kind is built; a kind left empty is not simulated.
SessionKindOperations SessionOperations[kSessionKindCount] = {
    /* kDiagramSession */ {},
    /* kDefinitionSession */ {},
    /* kBrowserOpenSession */ {},
    /* kBrowserRefreshSession */ {},
    /* kAddDefinitionSession */ {},
    /* kDeleteDefinitionSession */ {},
    /* kFkPropSession */ {RunFkPropagation, nullptr},
};
