#include "loadgen/run/session_operations.h"

#include "loadgen/sessions/add_delete_sessions.h"
#include "loadgen/sessions/browser_sessions.h"
#include "loadgen/sessions/definition_session.h"
#include "loadgen/sessions/diagram_session.h"
#include "loadgen/sessions/fk_propagation_session.h"

// One entry per kind, in SessionKind order.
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
    /* kAddDefinitionSession */
    {[](int index) {
         RunAddDefinition(index);
         return 1;
     },
     nullptr},
    /* kDeleteDefinitionSession */
    {[](int index) {
         RunDeleteDefinition(index);
         return 1;
     },
     nullptr},
    /* kFkPropSession */ {RunFkPropagation, nullptr},
};
