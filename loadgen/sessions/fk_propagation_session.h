// FK-propagation sessions: now and then a simulated user reorganizes the store (when asked),
// propagates foreign keys from a drawn data-model diagram through the encyclopedia, and
// verifies the whole encyclopedia (when asked). The only kind of session whose failure ends
// the run.
#pragma once

struct LoadRun;

// Serves FK-propagation session `index` (0 to Sessions - 1) of the run in the current second of its
// load clock. Returns 1 to go on, 0 when the session's action failed and the run must halt; the
// action's DONE line and statistics are written either way. A failure is counted, and the failure's
// line becomes the run's halt reason when the tick halts on it.
int RunFkPropagation(LoadRun& run, int index);
