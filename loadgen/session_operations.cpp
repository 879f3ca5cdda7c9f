#include "loadgen/session_operations.h"

#include "loadgen/definition_session.h"

// One entry per kind, in SessionKind order; a kind not built yet has none.
SessionKindOperations SessionOperations[kSessionKindCount] = {
    /* kDiagramSession */ {},
    /* kDefinitionSession */
    {[](int index) {
         RunDefinitionSession(index, 1);
         return 1;
     },
     [](int index) { RunDefinitionSession(index, 0); }},
    /* kBrowserOpenSession */ {},
    /* kBrowserRefreshSession */ {},
    /* kAddDefinitionSession */ {},
    /* kDeleteDefinitionSession */ {},
    /* kFkPropSession */ {},
};
