// GetLastError and FormatMessageA over errno values: a failed file call keeps its errno here
// at once, before any later call of the platform can change errno.
#include "host/platform/last_error.h"

#include <cstring>

#include "frame/host/win32.h"
#include "host/platform/bounded_text.h"

namespace kivohost {
namespace {

thread_local int latestError = 0;

}  // namespace

void NoteLastError(int error) { latestError = error; }

}  // namespace kivohost

DWORD GetLastError(void) { return static_cast<DWORD>(kivohost::latestError); }

DWORD FormatMessageA(DWORD flags, const void*, DWORD messageId, DWORD, char* buffer, DWORD size,
                     void*) {
    if ((flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || buffer == nullptr || size == 0) return 0;
    char text[256];
    // The GNU strerror_r: the text may be in `text` or a static one of the library.
    const char* message = strerror_r(static_cast<int>(messageId), text, sizeof text);
    return static_cast<DWORD>(kivohost::CopyTextBounded(message, buffer, size));
}
