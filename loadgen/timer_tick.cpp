/*
 * Advances the load clock by one each tick of a running load and ends the run when a duration
 * above 0 is exceeded.
 */
#include "loadgen/timer_tick.h"

#include "frame/host/kivo_design.h"
#include "loadgen/load_gen_settings.h"
#include "loadgen/load_gen_state.h"
#include "loadgen/load_gen_stop.h"

void KIVO_STDCALL MyTimerProc(HWND window, UINT, UINT, DWORD) {
    if (LoadGenState.clock == 0) return;  // a tick left over from a stopped run
    // A negative clock marks a run not yet counting; its first tick becomes second 1.
    if (LoadGenState.clock < 0) LoadGenState.clock = 0;
    ++LoadGenState.clock;
    const std::int32_t duration = LoadGenSettings.general.duration;
    // With a duration of 3600, the stop comes at 3601.
    if (duration > 0 && LoadGenState.clock > duration) {
        KivoStopLoadGeneration(window);
        KivoLoadGenerationStopped();
    }
}
