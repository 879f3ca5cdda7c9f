// The lines that tell how hard a period of the run worked the store: its opens and I/O (the
// encyclopedia line) and its locks and waits (the network line), as growth of the store's
// counters over the period.
#pragma once

#include <cstdint>

#include "loadgen/output/statistics_sets.h"

struct LoadRun;

// Every Reporting seconds: the two lines of the interval that just ended, naming its length
// in whole minutes, with utilizations over Reporting; then the reporting baseline moves on to
// this reading.
void WriteReportingLines(LoadRun& run);

// At the stop: the two lines of the whole run, with utilizations over `seconds` served.
void WriteRunStoreLines(LoadRun& run, std::int32_t seconds);
