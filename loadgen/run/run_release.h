// Giving back what a start took: the stop does it at the end of a run, a failed start at
// once, and a second start for a run still waiting at its start gate.
#pragma once

struct LoadRun;

// Of the run: clears the schedule and the clock, closes the statistics file, the run log and the
// report window the start opened, frees the pools and gives the store its previous control block
// back. Kills no timer: the caller knows whether one is set.
void ReleaseRun(LoadRun& run);
