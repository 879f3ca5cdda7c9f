#include "loadgen/session_operations.h"

#include "loadgen/browser_sessions.h"
#include "loadgen/definition_session.h"
#include "loadgen/diagram_session.h"
#include "loadgen/fk_propagation_session.h"

// One entry per kind, in SessionKind order; a kind not built yet has none.
SessionKindOperations SessionOperations[kSessionKindCount] = {
    /* kDiagramSession */
    {[](int index) {
         RunDiagramSession(index, 1);
         return 1;
     },
     [](int index) { RunDiagramSession(index, 0); }},
    /* kDefinitionSession */
    {[](int index) {
         RunDefinitionSession(index, 1);
         return 1;
     },
     [](int index) { RunDefinitionSession(index, 0); }},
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
