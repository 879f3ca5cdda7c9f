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

#include "frame/host/kivo_types.h"
#include "frame/kivoverify.h"

// The module's own side: what the sessions, the start and the stop tell the figures.

// Forgets the previous run's figures; a start calls it before anything is counted.
void ClearRunFigures();
// An operation done, with its elapsed milliseconds (RecordOperation of the statistics sets
// calls it).
void RecordOperationTime(LoadKind kind, std::uint32_t elapsedMs);
void CountOperationFailure(LoadKind kind);
void CountLockConflict(LoadKind kind);
// The run must halt: the first reason given is kept (a line of the run, without its time).
void NoteRunHalt(const char* reason);
bool RunHaltNoted();
// The run stopped after serving `seconds` of its clock, halted when a halt was noted.
void NoteRunStopped(std::int32_t seconds);
// The paths of the run's files as the start opened them ("" for one not written).
void NoteRunFilePaths(const char* runLog, const char* statistics, const char* sharedLog);
// Failures of every kind in the run so far.
std::uint32_t RunFailureCount();
