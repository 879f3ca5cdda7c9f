/*
 * Polls the calling thread's queue for WM_QUIT.
 */
#include "frame/host_quit.h"

#include "frame/host/win32.h"

bool HostAskedToQuit() {
    MSG message;
    // Stays queued, so later polls see it.
    return PeekMessageA(&message, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0;
}
