// What every kind of session writes: lines that begin with a fresh time text, its kind's line
// of the reporting interval, and the elapsed time of a timed step.
#pragma once

#include <cstdint>

#include "frame/host/win32.h"
#include "loadgen/lg_print_info.h"
#include "loadgen/statistics_sets.h"
#include "loadgen/time_text.h"
#include "verify/report_format.h"

// The elapsed milliseconds of a timed step, counted so that no step takes 0.
inline std::uint32_t ElapsedMs(DWORD start, DWORD end) { return end - start + 1; }

// Writes one line of the run: `format` begins with "%s" for the time text, and `args` fill
// the rest.
template <typename... Args>
void WriteTimedLine(const char* format, Args... args) {
    char time[kTimeTextSize];
    TakeTimeText(time);
    char line[kReportTextSize];
    wsprintfA(line, format, time, args...);
    LGPrintInfo(line);
}

// "<time> <minutes> Minute <kind>; Count: .. Time: .. Utilization: ..% Average: .." of the
// kind's figures of the reporting interval, the utilization over Reporting; then the figures
// start afresh.
void WriteKindIntervalLine(const char* kind, OperationStats& stats);
