/*
 * Undoes a start and resets what it acts on: the window and control block flags are cleared after
 * use, so a second call neither ends the report nor restores the block again.
 */
#include "loadgen/run/run_release.h"

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_store.h"
#include "loadgen/output/run_log.h"
#include "loadgen/run/load_run.h"

void ReleaseRun(LoadRun& run) {
    LoadGenRunState& state = run.state;
    ClearSchedule(run.sessions);
    state.clock = 0;
    CloseStatisticsFile(state);
    CloseRunLog(state);
    if (state.reportWindowOpen) EndDisplayReport(0, 1);
    state.reportWindowOpen = false;
    FreePools(run.pools);
    if (state.controlBlockSet) KIVODBIO_SetControlBlock(state.previousControlBlock);
    state.controlBlockSet = false;
    state.previousControlBlock = nullptr;
}
