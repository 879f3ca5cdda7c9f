#include "loadgen/run/run_release.h"

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_store.h"
#include "loadgen/output/run_log.h"
#include "loadgen/run/load_gen_state.h"
#include "loadgen/run/pools.h"
#include "loadgen/run/session_table.h"

void ReleaseRun() {
    ClearSchedule();
    LoadGenState.clock = 0;
    CloseStatisticsFile();
    CloseRunLog();
    if (LoadGenState.reportWindowOpen) EndDisplayReport(0, 1);
    LoadGenState.reportWindowOpen = false;
    FreePools();
    if (LoadGenState.controlBlockSet) KIVODBIO_SetControlBlock(LoadGenState.previousControlBlock);
    LoadGenState.controlBlockSet = false;
    LoadGenState.previousControlBlock = nullptr;
}
