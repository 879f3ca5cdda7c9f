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

// The kinds of operation in the order of the run's totals.
enum LoadKind : std::int32_t {
    kLoadDiagramOpen,
    kLoadDiagramClose,
    kLoadDefinitionOpen,
    kLoadDefinitionClose,
    kLoadBrowserOpen,
    kLoadBrowserRefresh,
    kLoadAddDefinition,
    kLoadDeleteDefinition,
    kLoadFkPropagation,
    kLoadKindCount
};

// Where a run stands.
enum LoadRunPhase : std::int32_t {
    kLoadRunNone = 0,     // no run was started in this process
    kLoadRunWaiting = 1,  // started, waiting at its start gate
    kLoadRunRunning = 2,
    kLoadRunEnded = 3,    // stopped by its duration, a stop file, the host
    kLoadRunHalted = 4,   // stopped because an operation failed: haltReason says which
};

inline constexpr std::size_t kLoadFigurePathSize = 260;
inline constexpr std::size_t kLoadHaltReasonSize = 1024;

#pragma pack(push, 4)
struct LoadKindFigures {
    std::uint32_t count;      // done, as the run's totals count them
    std::uint32_t failures;   // asked for and not done: neither done nor refused by a lock
    std::uint32_t conflicts;  // refused because another user held a lock
    std::uint32_t timesCount;
    const std::uint32_t* timesMs;  // the elapsed time of every operation done, in order
    std::uint64_t timeMs;          // their sum, which does not wrap
};
static_assert(offsetof(LoadKindFigures, failures) == 4);
static_assert(offsetof(LoadKindFigures, conflicts) == 8);
static_assert(offsetof(LoadKindFigures, timesCount) == 12);
static_assert(offsetof(LoadKindFigures, timesMs) == 16);
static_assert(offsetof(LoadKindFigures, timeMs) == 20);
static_assert(sizeof(LoadKindFigures) == 28);

struct LoadRunFigures {
    std::int32_t phase;     // LoadRunPhase
    std::int32_t clock;     // seconds of the load clock served
    std::int32_t duration;  // the Duration setting; 0 runs until stopped
    LoadKindFigures kinds[kLoadKindCount];
    char haltReason[kLoadHaltReasonSize];      // the failure's line, "" unless halted
    char runLogPath[kLoadFigurePathSize];      // "" when no run log is written
    char statisticsPath[kLoadFigurePathSize];  // "" when it could not be written
    char sharedLogPath[kLoadFigurePathSize];   // "" when no shared log is written
};
static_assert(offsetof(LoadRunFigures, clock) == 4);
static_assert(offsetof(LoadRunFigures, duration) == 8);
static_assert(offsetof(LoadRunFigures, kinds) == 12);
static_assert(offsetof(LoadRunFigures, haltReason) == 12 + 28 * kLoadKindCount);
static_assert(offsetof(LoadRunFigures, runLogPath) == 12 + 28 * kLoadKindCount + 1024);
static_assert(offsetof(LoadRunFigures, statisticsPath) == 12 + 28 * kLoadKindCount + 1284);
static_assert(offsetof(LoadRunFigures, sharedLogPath) == 12 + 28 * kLoadKindCount + 1544);
#pragma pack(pop)

// Fills *figures with the latest run's figures: those of a run that ended stay until the next
// start. The times stay valid until then too. Returns 1, or 0 for a null pointer.
extern "C" KIVO_EXPORT int KIVO_STDCALL LGRunFigures(LoadRunFigures* figures);

// The module's own side: what the sessions, the start and the stop tell the figures.

// Forgets the previous run's figures; a start calls it before anything is counted.
void ClearRunFigures();
// An operation done, with its elapsed milliseconds (the statistics sets' Record* calls do).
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
