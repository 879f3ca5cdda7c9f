// GetCurrentIntntlDate and GetCurrentIntntlTime: local date "YYYY-MM-DD" and time "HH:MM:SS".
// Callers give buffers of at least 32 bytes.
#include <ctime>

#include "frame/host/kivo_naming.h"

namespace {

constexpr std::size_t kTextSize = 32;

void FormatLocalNow(const char* format, char* buffer) {
    if (buffer == nullptr) return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr || std::strftime(buffer, kTextSize, format, &local) == 0) {
        buffer[0] = '\0';
    }
}

}  // namespace

void GetCurrentIntntlDate(char* buffer) { FormatLocalNow("%Y-%m-%d", buffer); }

void GetCurrentIntntlTime(char* buffer) { FormatLocalNow("%H:%M:%S", buffer); }
