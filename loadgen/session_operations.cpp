#include "loadgen/session_operations.h"

#include "loadgen/browser_sessions.h"
#include "loadgen/fk_propagation_session.h"

// Each kind's operations, filled in as the kind is built; a kind left empty is not simulated.
SessionKindOperations SessionOperations[kSessionKindCount] = {
    /* kDiagramSession */ {},
    /* kDefinitionSession */ {},
    /* kBrowserOpenSession */
    {[](int index) {
         RunBrowserOpen(index);
         return 1;
     },
     nullptr},
    /* kBrowserRefreshSession */
    {[](int index) {
         RunBrowserRefresh(index);
         return 1;
     },
     nullptr},
    /* kAddDefinitionSession */ {},
    /* kDeleteDefinitionSession */ {},
    /* kFkPropSession */ {RunFkPropagation, nullptr},
};
