#include "loadgen/run/timer_tick.h"

#include "frame/host/kivo_design.h"
#include "frame/host_quit.h"
#include "frame/kivoverify.h"
#include "frame/report_format.h"
#include "loadgen/output/interval_statistics.h"
#include "loadgen/output/store_load_lines.h"
#include "loadgen/output/time_text.h"
#include "loadgen/run/control_files.h"
#include "loadgen/run/load_gen_state.h"
#include "loadgen/run/run_figures.h"
#include "loadgen/run/session_operations.h"
#include "loadgen/settings/load_gen_settings.h"

namespace {

// A line of the run that the status line shows too: "%s <what>" with the time text.
void AnnounceRunEvent(const char* what) {
    char time[kTimeTextSize];
    TakeTimeText(time);
    char line[kReportTextSize];
    wsprintfA(line, "%s %s", time, what);
    LGPrintInfo(line);
    SetKivoStatline(line);
}

// The load clock as the status line shows it, whole minutes and remaining seconds.
void ShowClock(const char* prefix) {
    const auto clock = static_cast<std::uint32_t>(LoadGenState.clock);
    char text[64];
    wsprintfA(text, "%s%u:%2.2u", prefix, clock / 60, clock % 60);
    SetKivoStatline(text);
}

// Holds a run at its start gate while the wait file exists; true when the gate is open.
bool WaitFileGate() {
    if (LoadGenState.clock >= 0) return true;
    if (IsControlFilePresent(kWaitFileName)) {
        if (LoadGenState.waitAnnounced == 0) {
            AnnounceRunEvent("Load Generation waiting on deletion of WAIT.TMP to start...");
            LoadGenState.waitAnnounced = 1;
        }
        return false;
    }
    LoadGenState.clock = 0;
    char time[kTimeTextSize];
    TakeTimeText(time);
    char line[kReportTextSize];
    wsprintfA(line, "%s Load Generation starting with first action in %d seconds", time,
              LoadGenState.earliestAction);
    LGPrintInfo(line);
    SetKivoStatline(line);
    return true;
}

// The marker files are looked for every tenth second only, so that a run costs the file
// system little; a paused run stands at such a second and looks every tick.
bool IsControlSecond() { return LoadGenState.clock > 0 && LoadGenState.clock % 10 == 0; }

void StopRun(HWND window) {
    KivoStopLoadGeneration(window);
    KivoLoadGenerationStopped();
}

bool StopFileFound(HWND window) {
    if (!IsControlSecond() || !IsControlFilePresent(kStopFileName)) return false;
    AnnounceRunEvent("Load Generation will stop, found STOP.TMP...");
    StopRun(window);
    return true;
}

bool PauseFileFound() {
    if (!IsControlSecond() || !IsControlFilePresent(kPauseFileName)) return false;
    if (LoadGenState.paused == 0) AnnounceRunEvent("Load Generation paused, found PAUSE.TMP...");
    ShowClock("Paused at ");
    LoadGenState.paused = 1;
    return true;
}

// Every session of every kind in the fixed order; each decides itself whether this second is
// its moment. Returns the last FK propagation's result: 0 when the run must halt. A session
// that lets the host's message loop run may meet a nested tick that stops the run, and the
// host may be asked to quit while a session acts: then nothing more is served, so that the
// host's stop comes at once however many sessions this second has.
int ServeSessions() {
    int status = 1;
    for (int kind = 0; kind < kSessionKindCount; ++kind) {
        const SessionKindOperations& operations = SessionOperations[kind];
        if (operations.serve == nullptr) continue;
        for (int index = 0; index < SessionCount(static_cast<SessionKind>(kind)); ++index) {
            const int result = operations.serve(index);
            if (kind == kFkPropSession) status = result;
            if (LoadGenState.clock < 1) return 1;
            if (HostAskedToQuit()) return status;
        }
    }
    return status;
}

// One served second: the sessions, the interval lines and row, and the end of the run.
void ServeSecond(HWND window) {
    ++LoadGenState.clock;
    LoadGenState.paused = 0;
    ShowClock("");
    const int status = ServeSessions();
    if (LoadGenState.clock < 1) return;
    if (LoadGenState.clock % LoadGenSettings.general.reporting == 0) WriteReportingLines();
    WriteIntervalStatistics(0);
    const std::int32_t duration = LoadGenSettings.general.duration;
    if (duration != 0 && LoadGenState.clock > duration) {
        StopRun(window);
        return;  // a run that ended is not halted again
    }
    if (status == 0) {
        // The failing session names its failure; a halt is never left without a reason.
        if (!RunHaltNoted()) NoteRunHalt("an FK propagation failed");
        char time[kTimeTextSize];
        TakeTimeText(time);
        char line[kReportTextSize];
        wsprintfA(line, "%s ERROR Load Generation halted", time);
        LGPrintInfo(line);
        StopRun(window);
    }
}

}  // namespace

void KIVO_STDCALL MyTimerProc(HWND window, UINT, UINT, DWORD) {
    // No run: the stop kills the timer, but a tick already on its way may still arrive.
    if (LoadGenState.clock == 0) return;
    if (!WaitFileGate()) return;
    if (StopFileFound(window)) return;
    if (LoadGenState.tickBusy != 0) {
        LoadGenState.missedTicks += 1;
        return;
    }
    LoadGenState.tickBusy = 1;
    if (!PauseFileFound()) ServeSecond(window);
    LoadGenState.tickBusy = 0;
}
