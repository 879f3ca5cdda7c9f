/*
 * Collects what a run's operations report and copies it into the record the host reads. A start
 * clears the figures, operations then add times, failures and conflicts by kind, and a stop
 * freezes the clock. The phase is not stored but worked out at each request from the started and
 * stopped flags, the halt reason and the load clock.
 */
#include "loadgen/run/run_figures.h"

#include "frame/report_format.h"

namespace {

// Guards the indexing of kinds: a value outside the range is dropped without an error.
bool IsKind(LoadKind kind) { return kind >= 0 && kind < kLoadKindCount; }

LoadRunPhase PhaseOf(const RunFigures& figures, std::int32_t clock) {
    if (!figures.started) return kLoadRunNone;
    // A noted halt shows only once the run has stopped; until then the phase stays waiting or
    // running.
    if (figures.stopped) return figures.haltReason[0] != '\0' ? kLoadRunHalted : kLoadRunEnded;
    return clock < 0 ? kLoadRunWaiting : kLoadRunRunning;
}

}  // namespace

void FillLoadRunFigures(const RunFigures& from, std::int32_t clock, std::int32_t duration,
                        LoadRunFigures* figures) {
    *figures = LoadRunFigures{};
    figures->phase = PhaseOf(from, clock);
    // The clock kept at the stop wins over the live one: a run stopped at 120 goes on showing 120,
    // while a run waiting at -1 shows 0.
    figures->clock = from.lastClock > 0 ? from.lastClock : clock > 0 ? clock : 0;
    figures->duration = duration;
    for (int kind = 0; kind < kLoadKindCount; ++kind) {
        const RunKindFigures& kindFrom = from.kinds[kind];
        LoadKindFigures& to = figures->kinds[kind];
        to.count = static_cast<std::uint32_t>(kindFrom.timesMs.size());
        to.failures = kindFrom.failures;
        to.conflicts = kindFrom.conflicts;
        to.timesCount = to.count;
        // Points into the run's own vector, so the next recorded time or a new start can leave the
        // host's pointer dangling.
        to.timesMs = kindFrom.timesMs.empty() ? nullptr : kindFrom.timesMs.data();
        to.timeMs = kindFrom.timeMs;
    }
    CopyBounded(figures->haltReason, sizeof figures->haltReason, from.haltReason);
    CopyBounded(figures->runLogPath, sizeof figures->runLogPath, from.runLogPath);
    CopyBounded(figures->statisticsPath, sizeof figures->statisticsPath, from.statisticsPath);
    CopyBounded(figures->sharedLogPath, sizeof figures->sharedLogPath, from.sharedLogPath);
}

void ClearRunFigures(RunFigures& figures) {
    figures = RunFigures{};
    figures.started = true;
}

void RecordOperationTime(RunFigures& figures, LoadKind kind, std::uint32_t elapsedMs) {
    if (!IsKind(kind)) return;
    // The length of this list is also the count of operations done, so each operation must add
    // exactly one entry.
    figures.kinds[kind].timesMs.push_back(elapsedMs);
    figures.kinds[kind].timeMs += elapsedMs;
}

void CountOperationFailure(RunFigures& figures, LoadKind kind) {
    if (IsKind(kind)) figures.kinds[kind].failures += 1;
}

void CountLockConflict(RunFigures& figures, LoadKind kind) {
    if (IsKind(kind)) figures.kinds[kind].conflicts += 1;
}

void NoteRunHalt(RunFigures& figures, const char* reason) {
    // An empty reason means no halt, which is why a missing or empty one is replaced by a general
    // text below.
    if (figures.haltReason[0] != '\0') return;
    CopyBounded(figures.haltReason, sizeof figures.haltReason,
                reason != nullptr && reason[0] != '\0' ? reason : "an operation failed");
}

bool RunHaltNoted(const RunFigures& figures) { return figures.haltReason[0] != '\0'; }

void NoteRunStopped(RunFigures& figures, std::int32_t seconds) {
    figures.stopped = true;
    figures.lastClock = seconds;
}

void NoteRunFilePaths(RunFigures& figures, const char* runLog, const char* statistics,
                      const char* sharedLog) {
    CopyBounded(figures.runLogPath, sizeof figures.runLogPath, runLog);
    CopyBounded(figures.statisticsPath, sizeof figures.statisticsPath, statistics);
    CopyBounded(figures.sharedLogPath, sizeof figures.sharedLogPath, sharedLog);
}

std::uint32_t RunFailureCount(const RunFigures& figures) {
    std::uint32_t failures = 0;
    for (const RunKindFigures& kind : figures.kinds) failures += kind.failures;
    return failures;
}
