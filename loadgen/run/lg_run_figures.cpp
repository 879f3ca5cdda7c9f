/*
 * Hands the host the shared run's current figures; a null target gives 0 and nothing is filled.
 */
#include "frame/kivoverify.h"

#include "loadgen/run/current_run.h"
#include "loadgen/run/run_figures.h"

int KIVO_STDCALL LGRunFigures(LoadRunFigures* figures) {
    if (figures == nullptr) return 0;
    const LoadRun& run = CurrentLoadRun();
    FillLoadRunFigures(run.figures, run.state.clock, run.settings.general.duration, figures);
    return 1;
}
