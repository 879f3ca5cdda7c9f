// A diagram session: one simulated user who opens a diagram of the encyclopedia in the host's
// diagram editor, holds it for a while, changes some of its symbols, saves and closes it, and
// again and again.
#pragma once

struct LoadRun;

// Serves session `index` (0 to Sessions - 1) of the run, through the run's diagram editor: its
// part of the reporting lines, its close and
// its open when the load clock reaches them. fromTick is 1 from the tick and 0 from the stop,
// which only closes what the session holds open. An open that the editor cannot do (the
// diagram is missing or unreadable) is a failure: the line says why, and the session tries
// again at its next interval.
void RunDiagramSession(LoadRun& run, int index, int fromTick);
