/*
 * Reduces any nonzero autoExit setting to 1 for the host.
 */
#include "frame/kivoverify.h"

#include "loadgen/load_gen_settings.h"

int KIVO_STDCALL bKivoLoadGenerationAutoExit(void) {
    return LoadGenSettings.general.autoExit != 0 ? 1 : 0;
}
