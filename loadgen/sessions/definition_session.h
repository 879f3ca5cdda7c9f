// The definition session: a simulated user who opens a definition in an edit session, holds
// it for a while and ends the edit session by saving, cancelling or renaming it.
#pragma once

struct LoadRun;

// Serves definition session `index` of the run in the current second: its reporting lines (session
// 0 only), its close step at closeAt and its open step at nextAction. From the stop (`fromTick` 0)
// it only ends the edit session still held, without rescheduling. An open that the store fails is a
// failure: the line says why, and the session tries again at its next interval.
void RunDefinitionSession(LoadRun& run, int index, int fromTick);
