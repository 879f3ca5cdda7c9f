// The host's request to end, as its message queue holds it: posted when the user asks the
// process to stop, peeked at by the module's long operations (PeekMessageA for WM_QUIT).
#pragma once

#include "frame/host/kivo_types.h"

namespace kivohost {

// Posts WM_QUIT. Safe to call from a signal handler: it only sets a flag.
KIVO_HOST_CPP void PostQuitRequest();
// Whether WM_QUIT was posted and not forgotten since.
KIVO_HOST_CPP bool QuitRequested();
// Takes a posted WM_QUIT back (a test's next run starts with an empty queue).
KIVO_HOST_CPP void ForgetQuitRequest();

}  // namespace kivohost
