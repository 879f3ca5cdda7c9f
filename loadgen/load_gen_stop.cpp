/*
 * Ends a running load, killing its timer before ReleaseRun so that it generates no ticks for a
 * released run.
 */
#include "loadgen/load_gen_stop.h"

#include "frame/host/kivo_design.h"
#include "loadgen/load_gen_state.h"
#include "loadgen/load_generation.h"
#include "loadgen/run_release.h"

int KIVO_STDCALL KivoStopLoadGeneration(HWND window) {
    if (LoadGenState.clock < 1) return 0;
    KillTimer(window, kLoadTimerId);
    SetKivoStatline("");
    ReleaseRun();
    return 1;
}
