#include "loadgen/run/schedule.h"

#include <cstdint>

#include "frame/host/win32.h"
#include "loadgen/run/load_gen_state.h"
#include "loadgen/run/pools.h"
#include "loadgen/run/session_table.h"
#include "loadgen/settings/load_gen_settings.h"

namespace {

void KeepEarliest(std::int32_t nextAction) {
    if (nextAction < LoadGenState.earliestAction) LoadGenState.earliestAction = nextAction;
}

// Sessions that open something and close it later: both draws of one session are taken
// before the next session's.
void DrawOpenClose(SessionKind kind, std::int32_t intervalMin, std::int32_t intervalMax,
                   std::int32_t durationMin, std::int32_t durationMax) {
    for (int i = 0; i < SessionCount(kind); ++i) {
        SessionSlot& slot = SessionTable[kind][i];
        slot.nextAction = draw(intervalMin, intervalMax) + kStartOffset;
        slot.closeAt = slot.nextAction + draw(durationMin, durationMax);
        KeepEarliest(slot.nextAction);
    }
}

void DrawActions(SessionKind kind, std::int32_t intervalMin, std::int32_t intervalMax,
                 std::int32_t startDelay) {
    for (int i = 0; i < SessionCount(kind); ++i) {
        SessionSlot& slot = SessionTable[kind][i];
        slot.nextAction = draw(intervalMin, intervalMax) + startDelay + kStartOffset;
        KeepEarliest(slot.nextAction);
    }
}

}  // namespace

std::int32_t draw(std::int32_t min, std::int32_t max) {
    // In 64 bits: the span of a pair far apart does not fit 32.
    const std::int64_t span = static_cast<std::int64_t>(max) - min + 1;
    if (span <= 0) return min;
    return static_cast<std::int32_t>(min + crt::rand() % span);
}

void DrawSchedule() {
    const LoadGenSettingsRecord& s = LoadGenSettings;
    if (DiagramPool.count > 0) {
        DrawOpenClose(kDiagramSession, s.diagram.intervalMin, s.diagram.intervalMax,
                      s.diagram.durationMin, s.diagram.durationMax);
    }
    if (DefinitionPool.count > 0) {
        DrawOpenClose(kDefinitionSession, s.definition.intervalMin, s.definition.intervalMax,
                      s.definition.durationMin, s.definition.durationMax);
    }
    if (LoadGenState.entitiesScanned <= 0) return;
    DrawActions(kBrowserOpenSession, s.browser.intervalMin, s.browser.intervalMax, 0);
    DrawActions(kBrowserRefreshSession, s.refresh.intervalMin, s.refresh.intervalMax, 0);
    DrawActions(kAddDefinitionSession, s.addDefinition.intervalMin, s.addDefinition.intervalMax,
                s.addDefinition.startDelay);
    DrawActions(kDeleteDefinitionSession, s.deleteDefinition.intervalMin,
                s.deleteDefinition.intervalMax, s.deleteDefinition.startDelay);
    DrawActions(kFkPropSession, s.fkProp.intervalMin, s.fkProp.intervalMax, 0);
}
