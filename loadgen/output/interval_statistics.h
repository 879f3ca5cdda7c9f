// The statistics file's rows: a header row at every start, then one row of the logging
// interval's figures every Logging seconds of the load clock.
#pragma once

struct LoadRun;

// Into the run's statistics file: with header 1 writes the header row. With header 0 writes a row
// when one is due (the clock above 0 and a multiple of Logging), and then clears what the row
// reported and moves the logging baseline of the store's counters on. Returns 1 when it wrote, 0
// when no row was due.
int WriteIntervalStatistics(LoadRun& run, int header);
