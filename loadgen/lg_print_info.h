// The line router of load generation: every line of a run goes through it, and the host may
// call it too.
#pragma once

#include "frame/host/kivo_types.h"

// Writes one line to the outputs that TraceLog selects, in this order: the host's report
// window, the run log, the shared log. The text and its line end fit in 1023 bytes.
extern "C" KIVO_EXPORT void KIVO_STDCALL LGPrintInfo(const char* text);
