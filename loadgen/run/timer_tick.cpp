#include "loadgen/run/timer_tick.h"

#include "frame/host/kivo_design.h"
#include "frame/host_quit.h"
#include "frame/kivoverify.h"
#include "frame/report_format.h"
#include "loadgen/output/interval_statistics.h"
#include "loadgen/output/run_line.h"
#include "loadgen/output/store_load_lines.h"
#include "loadgen/output/time_text.h"
#include "loadgen/run/control_files.h"
#include "loadgen/run/current_run.h"
#include "loadgen/run/load_gen_stop.h"

namespace {

// A line of the run that the status line shows too: "%s <what>" with the time text.
void AnnounceRunEvent(LoadRun& run, const char* what) {
    char time[kTimeTextSize];
    TakeTimeText(time);
    char line[kReportTextSize];
    wsprintfA(line, "%s %s", time, what);
    WriteRunLine(run, line);
    SetKivoStatline(line);
}

// The load clock as the status line shows it, whole minutes and remaining seconds.
void ShowClock(const LoadGenRunState& state, const char* prefix) {
    const auto clock = static_cast<std::uint32_t>(state.clock);
    char text[64];
    wsprintfA(text, "%s%u:%2.2u", prefix, clock / 60, clock % 60);
    SetKivoStatline(text);
}

// Holds a run at its start gate while the wait file exists; true when the gate is open.
bool WaitFileGate(LoadRun& run) {
    LoadGenRunState& state = run.state;
    if (state.clock >= 0) return true;
    if (IsControlFilePresent(run.settings.general.logFolder, kWaitFileName)) {
        if (state.waitAnnounced == 0) {
            AnnounceRunEvent(run, "Load Generation waiting on deletion of WAIT.TMP to start...");
            state.waitAnnounced = 1;
        }
        return false;
    }
    state.clock = 0;
    char time[kTimeTextSize];
    TakeTimeText(time);
    char line[kReportTextSize];
    wsprintfA(line, "%s Load Generation starting with first action in %d seconds", time,
              state.earliestAction);
    WriteRunLine(run, line);
    SetKivoStatline(line);
    return true;
}

// The marker files are looked for every tenth second only, so that a run costs the file
// system little; a paused run stands at such a second and looks every tick.
bool IsControlSecond(const LoadGenRunState& state) {
    return state.clock > 0 && state.clock % 10 == 0;
}

// Whether the control second has come and the marker file is in the run's log folder.
bool ControlFileFound(const LoadRun& run, const char* name) {
    return IsControlSecond(run.state) && IsControlFilePresent(run.settings.general.logFolder, name);
}

void StopRun(LoadRun& run) {
    StopLoadRun(run);
    KivoLoadGenerationStopped();
}

bool StopFileFound(LoadRun& run) {
    if (!ControlFileFound(run, kStopFileName)) return false;
    AnnounceRunEvent(run, "Load Generation will stop, found STOP.TMP...");
    StopRun(run);
    return true;
}

bool PauseFileFound(LoadRun& run) {
    if (!ControlFileFound(run, kPauseFileName)) return false;
    if (run.state.paused == 0) AnnounceRunEvent(run, "Load Generation paused, found PAUSE.TMP...");
    ShowClock(run.state, "Paused at ");
    run.state.paused = 1;
    return true;
}

// Every session of every kind in the fixed order; each decides itself whether this second is
// its moment. Returns the last FK propagation's result: 0 when the run must halt. A session
// that lets the host's message loop run may meet a nested tick that stops the run, and the
// host may be asked to quit while a session acts: then nothing more is served, so that the
// host's stop comes at once however many sessions this second has.
int ServeSessions(LoadRun& run) {
    int status = 1;
    for (int kind = 0; kind < kSessionKindCount; ++kind) {
        const SessionKindOperations& operations = run.operations[kind];
        if (operations.serve == nullptr) continue;
        for (int index = 0; index < SessionCount(run.settings, static_cast<SessionKind>(kind));
             ++index) {
            const int result = operations.serve(run, index);
            if (kind == kFkPropSession) status = result;
            if (run.state.clock < 1) return 1;
            if (HostAskedToQuit()) return status;
        }
    }
    return status;
}

// One served second: the sessions, the interval lines and row, and the end of the run.
void ServeSecond(LoadRun& run) {
    LoadGenRunState& state = run.state;
    ++state.clock;
    state.paused = 0;
    ShowClock(state, "");
    const int status = ServeSessions(run);
    if (state.clock < 1) return;
    if (state.clock % run.settings.general.reporting == 0) WriteReportingLines(run);
    WriteIntervalStatistics(run, 0);
    const std::int32_t duration = run.settings.general.duration;
    if (duration != 0 && state.clock > duration) {
        StopRun(run);
        return;  // a run that ended is not halted again
    }
    if (status == 0) {
        // The failing session names its failure; a halt is never left without a reason.
        if (!RunHaltNoted(run.figures)) NoteRunHalt(run.figures, "an FK propagation failed");
        char time[kTimeTextSize];
        TakeTimeText(time);
        char line[kReportTextSize];
        wsprintfA(line, "%s ERROR Load Generation halted", time);
        WriteRunLine(run, line);
        StopRun(run);
    }
}

void ServeTick(LoadRun& run) {
    LoadGenRunState& state = run.state;
    // No run: the stop kills the timer, but a tick already on its way may still arrive.
    if (state.clock == 0) return;
    if (!WaitFileGate(run)) return;
    if (StopFileFound(run)) return;
    if (state.tickBusy != 0) {
        state.missedTicks += 1;
        return;
    }
    state.tickBusy = 1;
    if (!PauseFileFound(run)) ServeSecond(run);
    state.tickBusy = 0;
}

}  // namespace

// The window is not needed: the stop kills the timer on the window the run was started with.
void KIVO_STDCALL MyTimerProc(HWND, UINT, UINT, DWORD) { ServeTick(CurrentLoadRun()); }
