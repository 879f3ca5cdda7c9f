// The seam between the tick and the simulated sessions: per kind, the operation that serves
// one session in a second of the load clock, and for the kinds that hold something open
// (diagrams and definitions) the one that closes it when the run stops.
#pragma once

#include <array>

#include "loadgen/run/session_table.h"

struct LoadRun;

struct SessionKindOperations {
    // Serves session `index` of the run in the current second; the session's slot decides
    // whether the second is its moment. Returns 1 to go on, 0 when the run must halt (only FK
    // propagation can fail a run).
    int (*serve)(LoadRun& run, int index);
    // Closes what session `index` holds open, feeding the statistics as any close does.
    void (*finish)(LoadRun& run, int index);
};

// Indexed by SessionKind. A kind without a serve operation is not simulated: its sessions are
// skipped, as are the finish operations that are absent.
using SessionOperationsTable = std::array<SessionKindOperations, kSessionKindCount>;

// The simulated sessions of every kind, which a run serves unless a test gave it others.
extern const SessionOperationsTable kSimulatedSessions;
