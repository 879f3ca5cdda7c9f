/*
 * Looks up how many sessions a kind has, which bounds the loops that draw and serve them, and
 * resets the slots' times between runs.
 */
#include "loadgen/run/session_table.h"

int SessionCount(const LoadGenSettingsRecord& settings, SessionKind kind) {
    switch (kind) {
        case kDiagramSession: return settings.diagram.sessions;
        case kDefinitionSession: return settings.definition.sessions;
        case kBrowserOpenSession: return settings.browser.sessions;
        case kBrowserRefreshSession: return settings.refresh.sessions;
        case kAddDefinitionSession: return settings.addDefinition.sessions;
        case kDeleteDefinitionSession: return settings.deleteDefinition.sessions;
        case kFkPropSession: return settings.fkProp.sessions;
        case kSessionKindCount: break;
    }
    // A value that is no kind counts as having no sessions, so loops over it do nothing.
    return 0;
}

void ClearSchedule(SessionTable& sessions) {
    // Covers all slots, not just the configured sessions, so that no time survives from a run that
    // had more.
    for (SessionKindSlots& kind : sessions) {
        for (SessionSlot& slot : kind) {
            slot.nextAction = 0;
            slot.closeAt = 0;
        }
    }
}
