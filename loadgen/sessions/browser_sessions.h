// Browser sessions: simulated users who look through the host's repository browser (open) or
// only refresh it (refresh), each in the second its slot names.
#pragma once

struct LoadRun;

// Serve browser-open or browser-refresh session `index` (0 to the kind's Sessions - 1) of the
// run in the current second of its load clock.
void RunBrowserOpen(LoadRun& run, int index);
void RunBrowserRefresh(LoadRun& run, int index);
