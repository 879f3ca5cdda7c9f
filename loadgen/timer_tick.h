// The run's one-second timer procedure, set by the start.
#pragma once

#include "frame/host/kivo_types.h"
#include "frame/host/win32.h"

// One served second: the first tick opens the start gate (clock -1 to 0), every tick then
// advances the load clock by one, and the tick that completes the duration (when it is above
// 0) stops the run.
extern "C" KIVO_EXPORT void KIVO_STDCALL MyTimerProc(HWND window, UINT message, UINT id,
                                                     DWORD time);
