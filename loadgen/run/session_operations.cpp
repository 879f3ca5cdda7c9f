/*
 * Binds each session kind to the functions that do its work, in the form the tick calls. The table
 * is indexed by SessionKind, so an entry in the wrong place would serve another kind's sessions.
 * The wrappers return a fixed 1 and so cannot halt a run, while RunFkPropagation stands in the
 * table directly and its own result reaches the tick.
 */
#include "loadgen/run/session_operations.h"

#include "loadgen/sessions/add_delete_sessions.h"
#include "loadgen/sessions/browser_sessions.h"
#include "loadgen/sessions/definition_session.h"
#include "loadgen/sessions/diagram_session.h"
#include "loadgen/sessions/fk_propagation_session.h"

// One entry per kind, in SessionKind order.
const SessionOperationsTable kSimulatedSessions = {{
    /* kDiagramSession */
    {[](LoadRun& run, int index) {
         // The last argument is the only difference between the two calls: 1 when serving, 0 when
         // finishing.
         RunDiagramSession(run, index, 1);
         return 1;
     },
     [](LoadRun& run, int index) { RunDiagramSession(run, index, 0); }},
    /* kDefinitionSession */
    {[](LoadRun& run, int index) {
         RunDefinitionSession(run, index, 1);
         return 1;
     },
     [](LoadRun& run, int index) { RunDefinitionSession(run, index, 0); }},
    /* kBrowserOpenSession */
    {[](LoadRun& run, int index) {
         RunBrowserOpen(run, index);
         return 1;
     },
     nullptr},
    /* kBrowserRefreshSession */
    {[](LoadRun& run, int index) {
         RunBrowserRefresh(run, index);
         return 1;
     },
     nullptr},
    /* kAddDefinitionSession */
    {[](LoadRun& run, int index) {
         RunAddDefinition(run, index);
         return 1;
     },
     nullptr},
    /* kDeleteDefinitionSession */
    {[](LoadRun& run, int index) {
         RunDeleteDefinition(run, index);
         return 1;
     },
     nullptr},
    /* kFkPropSession */ {RunFkPropagation, nullptr},
}};
