#include "loadgen/run/run_figures.h"

#include <cstring>
#include <vector>

#include "frame/report_format.h"
#include "loadgen/run/load_gen_state.h"
#include "loadgen/settings/load_gen_settings.h"

namespace {

struct KindRecord {
    std::uint32_t failures = 0;
    std::uint32_t conflicts = 0;
    std::uint64_t timeMs = 0;
    std::vector<std::uint32_t> timesMs;
};

// The latest run's figures. A module-level record, as the run's own state is: the host asks
// for them through an export, between ticks and after the run.
struct RunFigureRecord {
    bool started = false;
    bool stopped = false;
    std::int32_t lastClock = 0;  // the last second served, once the run released its clock
    KindRecord kinds[kLoadKindCount];
    char haltReason[kLoadHaltReasonSize] = {};
    char runLogPath[kLoadFigurePathSize] = {};
    char statisticsPath[kLoadFigurePathSize] = {};
    char sharedLogPath[kLoadFigurePathSize] = {};
};

RunFigureRecord Figures;

bool IsKind(LoadKind kind) { return kind >= 0 && kind < kLoadKindCount; }

LoadRunPhase PhaseNow() {
    if (!Figures.started) return kLoadRunNone;
    if (Figures.stopped) return Figures.haltReason[0] != '\0' ? kLoadRunHalted : kLoadRunEnded;
    return LoadGenState.clock < 0 ? kLoadRunWaiting : kLoadRunRunning;
}

}  // namespace

int KIVO_STDCALL LGRunFigures(LoadRunFigures* figures) {
    if (figures == nullptr) return 0;
    *figures = LoadRunFigures{};
    figures->phase = PhaseNow();
    figures->clock = Figures.lastClock > 0 ? Figures.lastClock
                     : LoadGenState.clock > 0 ? LoadGenState.clock
                                              : 0;
    figures->duration = LoadGenSettings.general.duration;
    for (int kind = 0; kind < kLoadKindCount; ++kind) {
        const KindRecord& from = Figures.kinds[kind];
        LoadKindFigures& to = figures->kinds[kind];
        to.count = static_cast<std::uint32_t>(from.timesMs.size());
        to.failures = from.failures;
        to.conflicts = from.conflicts;
        to.timesCount = to.count;
        to.timesMs = from.timesMs.empty() ? nullptr : from.timesMs.data();
        to.timeMs = from.timeMs;
    }
    CopyBounded(figures->haltReason, sizeof figures->haltReason, Figures.haltReason);
    CopyBounded(figures->runLogPath, sizeof figures->runLogPath, Figures.runLogPath);
    CopyBounded(figures->statisticsPath, sizeof figures->statisticsPath, Figures.statisticsPath);
    CopyBounded(figures->sharedLogPath, sizeof figures->sharedLogPath, Figures.sharedLogPath);
    return 1;
}

void ClearRunFigures() {
    Figures = RunFigureRecord{};
    Figures.started = true;
}

void RecordOperationTime(LoadKind kind, std::uint32_t elapsedMs) {
    if (!IsKind(kind)) return;
    Figures.kinds[kind].timesMs.push_back(elapsedMs);
    Figures.kinds[kind].timeMs += elapsedMs;
}

void CountOperationFailure(LoadKind kind) {
    if (IsKind(kind)) Figures.kinds[kind].failures += 1;
}

void CountLockConflict(LoadKind kind) {
    if (IsKind(kind)) Figures.kinds[kind].conflicts += 1;
}

void NoteRunHalt(const char* reason) {
    if (Figures.haltReason[0] != '\0') return;
    CopyBounded(Figures.haltReason, sizeof Figures.haltReason,
                reason != nullptr && reason[0] != '\0' ? reason : "an operation failed");
}

bool RunHaltNoted() { return Figures.haltReason[0] != '\0'; }

void NoteRunStopped(std::int32_t seconds) {
    Figures.stopped = true;
    Figures.lastClock = seconds;
}

void NoteRunFilePaths(const char* runLog, const char* statistics, const char* sharedLog) {
    CopyBounded(Figures.runLogPath, sizeof Figures.runLogPath, runLog);
    CopyBounded(Figures.statisticsPath, sizeof Figures.statisticsPath, statistics);
    CopyBounded(Figures.sharedLogPath, sizeof Figures.sharedLogPath, sharedLog);
}

std::uint32_t RunFailureCount() {
    std::uint32_t failures = 0;
    for (const KindRecord& kind : Figures.kinds) failures += kind.failures;
    return failures;
}
