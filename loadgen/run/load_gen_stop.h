// The stop of a run: what the host's stop export does, and what the tick and a second start do
// when they end a run.
#pragma once

struct LoadRun;

// Ends the run when it is running (its clock at 1 or more): kills its timer, lets the
// sessions close what they hold, writes the run's totals and gives back what the start took.
// 1 when it stopped a run, 0 when none was running.
int StopLoadRun(LoadRun& run);
