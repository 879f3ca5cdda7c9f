// The simulated sessions of a run: per kind a table of 16 slots, slot i belonging to session
// i of that kind. The kinds are listed in the order in which the tick serves them.
#pragma once

#include <array>
#include <cstdint>

#include "frame/host/kivo_types.h"
#include "loadgen/settings/load_gen_settings.h"

enum SessionKind {
    kDiagramSession,
    kDefinitionSession,
    kBrowserOpenSession,
    kBrowserRefreshSession,
    kAddDefinitionSession,
    kDeleteDefinitionSession,
    kFkPropSession,
    kSessionKindCount
};

struct SessionSlot {
    std::int32_t nextAction = 0;  // the load-clock second of the session's next action
    std::int32_t closeAt = 0;     // diagram and definition sessions: when to close what is open
    // Diagram and definition sessions: what the session holds open, 0 when none. Kept across
    // starts: the stop's last pass closes it.
    DdId openId = 0;
};

using SessionKindSlots = std::array<SessionSlot, kMaxSessionsPerKind>;
using SessionTable = std::array<SessionKindSlots, kSessionKindCount>;

// The number of sessions of a kind, as the settings give it (0 to 16).
int SessionCount(const LoadGenSettingsRecord& settings, SessionKind kind);
// Clears nextAction and closeAt of every slot; openId stays.
void ClearSchedule(SessionTable& sessions);
