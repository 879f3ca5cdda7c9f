// Browser sessions: simulated users who look through the host's repository browser (open) or
// only refresh it (refresh), each in the second its slot names.
#pragma once

// Serve browser-open or browser-refresh session `index` (0 to the kind's Sessions - 1) in
// the current second of the load clock.
void RunBrowserOpen(int index);
void RunBrowserRefresh(int index);
