/*
 * Gives sessions their first action times by random draws and tracks the smallest. DrawSchedule
 * passes the kinds in a fixed order to a loop over their sessions, which calls draw for each
 * value. Since all draws share one sequence, a change in their order or number shifts the values
 * that later sessions get from the same seed.
 */
#include "loadgen/run/schedule.h"

#include <cstdint>

#include "frame/host/win32.h"
#include "loadgen/run/load_run.h"

namespace {

// Only ever lowers the value, so it must hold kNoEarliestAction before the first draw; actions at
// 10000 or later leave it there.
void KeepEarliest(LoadGenRunState& state, std::int32_t nextAction) {
    if (nextAction < state.earliestAction) state.earliestAction = nextAction;
}

// Sessions that open something and close it later: both draws of one session are taken
// before the next session's.
void DrawOpenClose(LoadRun& run, SessionKind kind, std::int32_t intervalMin,
                   std::int32_t intervalMax, std::int32_t durationMin, std::int32_t durationMax) {
    for (int i = 0; i < SessionCount(run.settings, kind); ++i) {
        SessionSlot& slot = run.sessions[kind][i];
        slot.nextAction = draw(intervalMin, intervalMax) + kStartOffset;
        // The duration counts from the opening: an interval draw of 20 and a duration draw of 30
        // give nextAction 35 and closeAt 65.
        slot.closeAt = slot.nextAction + draw(durationMin, durationMax);
        KeepEarliest(run.state, slot.nextAction);
    }
}

void DrawActions(LoadRun& run, SessionKind kind, std::int32_t intervalMin,
                 std::int32_t intervalMax, std::int32_t startDelay) {
    for (int i = 0; i < SessionCount(run.settings, kind); ++i) {
        SessionSlot& slot = run.sessions[kind][i];
        slot.nextAction = draw(intervalMin, intervalMax) + startDelay + kStartOffset;
        KeepEarliest(run.state, slot.nextAction);
    }
}

}  // namespace

std::int32_t draw(std::int32_t min, std::int32_t max) {
    // In 64 bits: the span of a pair far apart does not fit 32.
    const std::int64_t span = static_cast<std::int64_t>(max) - min + 1;
    // A reversed pair gives min and takes nothing from the sequence; a span of 0 would otherwise
    // divide by zero below.
    if (span <= 0) return min;
    // For 10 to 20 the span is 11, so a random value of 25 gives 10 + 3 = 13.
    return static_cast<std::int32_t>(min + crt::rand() % span);
}

void DrawSchedule(LoadRun& run) {
    const LoadGenSettingsRecord& s = run.settings;
    if (run.pools.diagrams.count > 0) {
        DrawOpenClose(run, kDiagramSession, s.diagram.intervalMin, s.diagram.intervalMax,
                      s.diagram.durationMin, s.diagram.durationMax);
    }
    if (run.pools.definitions.count > 0) {
        DrawOpenClose(run, kDefinitionSession, s.definition.intervalMin, s.definition.intervalMax,
                      s.definition.durationMin, s.definition.durationMax);
    }
    // Kinds left out here or above use up no random values and keep the slot times they had.
    if (run.state.entitiesScanned <= 0) return;
    DrawActions(run, kBrowserOpenSession, s.browser.intervalMin, s.browser.intervalMax, 0);
    DrawActions(run, kBrowserRefreshSession, s.refresh.intervalMin, s.refresh.intervalMax, 0);
    DrawActions(run, kAddDefinitionSession, s.addDefinition.intervalMin,
                s.addDefinition.intervalMax, s.addDefinition.startDelay);
    DrawActions(run, kDeleteDefinitionSession, s.deleteDefinition.intervalMin,
                s.deleteDefinition.intervalMax, s.deleteDefinition.startDelay);
    DrawActions(run, kFkPropSession, s.fkProp.intervalMin, s.fkProp.intervalMax, 0);
}
