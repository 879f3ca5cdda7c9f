// The run's one-second timer procedure, set by the start.
#pragma once

#include "frame/host/kivo_types.h"
#include "frame/host/win32.h"

// One tick of the run: holds it at its start gate while the wait file exists, stops it when
// the stop file is found and holds it while the pause file is (both looked for every tenth
// second), and otherwise serves the next second of the load clock: every session, the
// reporting lines, the statistics row, and the stop once the duration is over or FK
// propagation failed. A tick that arrives while one is served only counts as missed.
extern "C" KIVO_EXPORT void KIVO_STDCALL MyTimerProc(HWND window, UINT message, UINT id,
                                                     DWORD time);
