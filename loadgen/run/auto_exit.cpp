#include "frame/kivoverify.h"

#include "loadgen/settings/load_gen_settings.h"

int KIVO_STDCALL bKivoLoadGenerationAutoExit(void) {
    return LoadGenSettings.general.autoExit != 0 ? 1 : 0;
}
