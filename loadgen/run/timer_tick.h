// The run's one-second timer: its procedure, MyTimerProc, is one of the module's exports.
#pragma once

#include "frame/host/win32.h"
#include "frame/kivoverify.h"

// The identifier of the run's one-second timer on the host's window.
inline constexpr UINT kLoadTimerId = 7;
