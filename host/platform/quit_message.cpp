#include "host/platform/quit_message.h"

#include <csignal>

#include "frame/host/win32.h"

namespace kivohost {
namespace {

volatile std::sig_atomic_t gQuitPosted = 0;

}  // namespace

void PostQuitRequest() { gQuitPosted = 1; }

bool QuitRequested() { return gQuitPosted != 0; }

void ForgetQuitRequest() { gQuitPosted = 0; }

}  // namespace kivohost

// As on Windows, WM_QUIT is delivered whatever window and range the peek names.
BOOL PeekMessageA(MSG* message, HWND, UINT, UINT, UINT) {
    if (!kivohost::QuitRequested()) return 0;
    if (message != nullptr) {
        *message = MSG{};
        message->message = WM_QUIT;
        message->time = GetTickCount();
    }
    return 1;
}
