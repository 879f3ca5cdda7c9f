// The totals of a run that the stop writes: one line per operation kind of the whole run and
// the line of the load duration with the summed operations.
#pragma once

#include <cstdint>

#include "loadgen/time_text.h"

// Writes the lines with `time` as their time text; utilizations are over `seconds` served.
void WriteRunTotals(const char (&time)[kTimeTextSize], std::int32_t seconds);
