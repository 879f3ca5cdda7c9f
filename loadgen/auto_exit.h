// Whether the host should exit once the run is over, as the latest start's settings ask.
#pragma once

#include "frame/host/kivo_types.h"

// 1 when the latest start read AutoExit as on, else 0 (also before any start).
extern "C" KIVO_EXPORT int KIVO_STDCALL bKivoLoadGenerationAutoExit(void);
