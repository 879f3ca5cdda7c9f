// What every kind of session writes: lines that begin with a fresh time text, its kind's line
// of the reporting interval, the elapsed time of a timed step, and why an operation failed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/host/win32.h"
#include "frame/kivoverify.h"
#include "frame/report_format.h"
#include "loadgen/output/run_line.h"
#include "loadgen/output/statistics_sets.h"
#include "loadgen/output/time_text.h"

struct LoadRun;

// The elapsed milliseconds of a timed step, counted so that no step takes 0.
inline std::uint32_t ElapsedMs(DWORD start, DWORD end) { return end - start + 1; }

// Writes one line of the run: `format` begins with "%s" for the time text, and `args` fill
// the rest.
template <typename... Args>
void WriteTimedLine(LoadRun& run, const char* format, Args... args) {
    char time[kTimeTextSize];
    TakeTimeText(time);
    char line[kReportTextSize];
    wsprintfA(line, format, time, args...);
    WriteRunLine(run, line);
}

// "<time> <minutes> Minute <kind>; Count: .. Time: .. Utilization: ..% Average: .." of the
// kind's figures of the run's reporting interval, the utilization over Reporting; then the
// figures start afresh.
void WriteKindIntervalLine(LoadRun& run, LoadKind kind);

// "<time> [<index>] <kind> stopped before it ended: the host was asked to quit", for an
// operation that the stop cut short. It is neither counted as done nor as failed.
void WriteStoppedLine(LoadRun& run, int index, const char* kind);

// Room for the reason in a failure line, the store's text included: the line, with its time
// text, session index and subject, still fits its buffer.
inline constexpr std::size_t kFailureReasonSize = 720;

// Why an operation that the store serves failed, for its failure line: `what` (null: "result"
// and the call's `result`), then ": " and the text of the latest failure of the run's store
// `cb` when it has one.
void DescribeStoreFailure(ControlBlock* cb, const char* what, int result,
                          char (&reason)[kFailureReasonSize]);
// Why KivoS_OpenDefinition gave neither an edit session nor another user's lock.
void DescribeDefinitionOpenFailure(ControlBlock* cb, int result,
                                   char (&reason)[kFailureReasonSize]);
