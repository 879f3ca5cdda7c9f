#include "frame/kivoverify.h"

#include <initializer_list>

#include "frame/host/kivo_design.h"
#include "frame/host/win32.h"
#include "frame/report_format.h"
#include "loadgen/output/run_totals.h"
#include "loadgen/output/store_load_lines.h"
#include "loadgen/output/time_text.h"
#include "loadgen/run/load_gen_state.h"
#include "loadgen/run/run_figures.h"
#include "loadgen/run/run_release.h"
#include "loadgen/run/session_operations.h"
#include "loadgen/run/timer_tick.h"

namespace {

// Diagram and definition sessions close what they hold open, as their last act.
void FinishSessions() {
    for (const SessionKind kind : {kDiagramSession, kDefinitionSession}) {
        const SessionKindOperations& operations = SessionOperations[kind];
        if (operations.finish == nullptr) continue;
        for (int index = 0; index < SessionCount(kind); ++index) operations.finish(index);
    }
}

}  // namespace

int KIVO_STDCALL KivoStopLoadGeneration(HWND) {
    if (LoadGenState.clock < 1) return 0;
    // The timer belongs to the window the run was started with, whoever asks for the stop.
    KillTimer(LoadGenState.window, kLoadTimerId);
    SetKivoStatline("");
    FinishSessions();
    const std::int32_t seconds = LoadGenState.clock;
    char time[kTimeTextSize];
    TakeTimeText(time);
    char line[kReportTextSize];
    wsprintfA(line, "%s Load Generation halted", time);
    LGPrintInfo(line);
    WriteRunTotals(time, seconds);
    WriteRunStoreLines(seconds);
    TakeTimeText(time);
    WriteRunFailures(time);
    ReleaseRun();
    NoteRunStopped(seconds);
    return 1;
}
