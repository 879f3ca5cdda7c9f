// The totals of a run that the stop writes: one line per operation kind of the whole run and
// the line of the load duration with the summed operations.
#pragma once

#include <cstdint>

#include "loadgen/output/time_text.h"

struct LoadRun;

// Writes the run's lines with `time` as their time text; utilizations are over `seconds`
// served.
void WriteRunTotals(LoadRun& run, const char (&time)[kTimeTextSize], std::int32_t seconds);

// When operations of the run failed: "<time> Failures; Count: <all> (<kind> <count>, ...)"
// with every kind that had failures, in the order of the totals. A run without failures
// writes nothing.
void WriteRunFailures(LoadRun& run, const char (&time)[kTimeTextSize]);
