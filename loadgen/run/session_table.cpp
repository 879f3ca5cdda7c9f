#include "loadgen/run/session_table.h"

SessionSlot SessionTable[kSessionKindCount][kMaxSessionsPerKind] = {};

int SessionCount(SessionKind kind) {
    const LoadGenSettingsRecord& settings = LoadGenSettings;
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
    return 0;
}

void ClearSchedule() {
    for (auto& kind : SessionTable) {
        for (SessionSlot& slot : kind) {
            slot.nextAction = 0;
            slot.closeAt = 0;
        }
    }
}
