/*
 * Ends a running load run in a fixed order: the timer goes first, the sessions close what they
 * hold, the closing lines are written, and only then is the run released and its figures marked
 * stopped. The host's export applies this to the shared run and ignores the window it is given.
 */
#include "loadgen/run/load_gen_stop.h"

#include <initializer_list>

#include "frame/host/kivo_design.h"
#include "frame/host/win32.h"
#include "frame/kivoverify.h"
#include "frame/report_format.h"
#include "loadgen/output/run_line.h"
#include "loadgen/output/run_totals.h"
#include "loadgen/output/store_load_lines.h"
#include "loadgen/output/time_text.h"
#include "loadgen/run/current_run.h"
#include "loadgen/run/run_release.h"
#include "loadgen/run/timer_tick.h"

namespace {

// Diagram and definition sessions close what they hold open, as their last act.
void FinishSessions(LoadRun& run) {
    for (const SessionKind kind : {kDiagramSession, kDefinitionSession}) {
        const SessionKindOperations& operations = run.operations[kind];
        // A kind of session may have no finish operation.
        if (operations.finish == nullptr) continue;
        for (int index = 0; index < SessionCount(run.settings, kind); ++index) {
            operations.finish(run, index);
        }
    }
}

}  // namespace

int StopLoadRun(LoadRun& run) {
    // A run waiting at its start gate has clock -1, so it gives 0 here and keeps its timer.
    if (run.state.clock < 1) return 0;
    // The timer belongs to the window the run was started with, whoever asks for the stop.
    KillTimer(run.state.window, kLoadTimerId);
    SetKivoStatline("");
    FinishSessions(run);
    // Kept in a local because the figures still need it after ReleaseRun.
    const std::int32_t seconds = run.state.clock;
    char time[kTimeTextSize];
    TakeTimeText(time);
    char line[kReportTextSize];
    wsprintfA(line, "%s Load Generation halted", time);
    WriteRunLine(run, line);
    WriteRunTotals(run, time, seconds);
    WriteRunStoreLines(run, seconds);
    TakeTimeText(time);
    WriteRunFailures(run, time);
    ReleaseRun(run);
    NoteRunStopped(run.figures, seconds);
    return 1;
}

int KIVO_STDCALL KivoStopLoadGeneration(HWND) { return StopLoadRun(CurrentLoadRun()); }
