// What a load run has done so far, as the host reads it while the run goes on (a progress
// line) and after it ended (a summary): per kind of operation the count, the failures, the
// lock conflicts and every elapsed time; the load clock; whether the run ended or halted, and
// why it halted; where its files are.
//
// The figures of the run's log lines (counts, times, utilizations) are not changed by any of
// this: an operation that failed or met a lock is counted here and not as done.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "frame/host/kivo_types.h"
#include "frame/kivoverify.h"

struct RunKindFigures {
    std::uint32_t failures = 0;
    std::uint32_t conflicts = 0;
    std::uint64_t timeMs = 0;
    std::vector<std::uint32_t> timesMs;
};

// The latest run's figures. They outlive the run's stop: the host asks for them after it.
struct RunFigures {
    bool started = false;
    bool stopped = false;
    std::int32_t lastClock = 0;  // the last second served, once the run released its clock
    RunKindFigures kinds[kLoadKindCount];
    char haltReason[kLoadHaltReasonSize] = {};
    char runLogPath[kLoadFigurePathSize] = {};
    char statisticsPath[kLoadFigurePathSize] = {};
    char sharedLogPath[kLoadFigurePathSize] = {};
};

// What LGRunFigures hands the host: the figures, with the phase and the clock of the run's
// load clock `clock` and the Duration setting `duration`. The times point into `from`.
void FillLoadRunFigures(const RunFigures& from, std::int32_t clock, std::int32_t duration,
                        LoadRunFigures* figures);

// The module's own side: what the sessions, the start and the stop tell the figures.

// Forgets the previous run's figures; a start calls it before anything is counted.
void ClearRunFigures(RunFigures& figures);
// An operation done, with its elapsed milliseconds (RecordOperation of the statistics sets
// calls it).
void RecordOperationTime(RunFigures& figures, LoadKind kind, std::uint32_t elapsedMs);
void CountOperationFailure(RunFigures& figures, LoadKind kind);
void CountLockConflict(RunFigures& figures, LoadKind kind);
// The run must halt: the first reason given is kept (a line of the run, without its time).
void NoteRunHalt(RunFigures& figures, const char* reason);
bool RunHaltNoted(const RunFigures& figures);
// The run stopped after serving `seconds` of its clock, halted when a halt was noted.
void NoteRunStopped(RunFigures& figures, std::int32_t seconds);
// The paths of the run's files as the start opened them ("" for one not written).
void NoteRunFilePaths(RunFigures& figures, const char* runLog, const char* statistics,
                      const char* sharedLog);
// Failures of every kind in the run so far.
std::uint32_t RunFailureCount(const RunFigures& figures);
