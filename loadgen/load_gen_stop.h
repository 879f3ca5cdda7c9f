// Ending a running load.
#pragma once

#include "frame/host/kivo_types.h"
#include "frame/host/win32.h"

// Ends the running load: kills its timer, clears the status line, lets the sessions close
// what they hold open, writes the run's totals and releases what the start took. Returns 1
// when it stopped a running load, 0 (changing nothing) when none was running, which includes
// a run still waiting at its start gate.
extern "C" KIVO_EXPORT int KIVO_STDCALL KivoStopLoadGeneration(HWND window);
