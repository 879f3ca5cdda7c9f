/*
 * Reports the current run's autoExit setting to the host as 1 or 0.
 */
#include "frame/kivoverify.h"

#include "loadgen/run/current_run.h"

int KIVO_STDCALL bKivoLoadGenerationAutoExit(void) {
    return CurrentLoadRun().settings.general.autoExit != 0 ? 1 : 0;
}
