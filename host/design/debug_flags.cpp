// wKivoDesignDebugFlags2: the design library's debugging flags, from the host setting
// "Design"/"DebugFlags2", decimal or 0x hexadecimal; 0 when absent or not a 16-bit number.
#include <charconv>
#include <string>

#include "frame/host/kivo_design.h"
#include "host/settings/host_settings.h"

namespace {

std::uint16_t ParseFlags(const std::string& text) {
    int base = 10;
    std::size_t start = 0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        start = 2;
    }
    unsigned value = 0;
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data() + start, end, value, base);
    if (parsed.ec != std::errc() || parsed.ptr != end || value > 0xFFFFu) return 0;
    return static_cast<std::uint16_t>(value);
}

}  // namespace

std::uint16_t wKivoDesignDebugFlags2(void) {
    try {
        return ParseFlags(kivohost::ReadHostSetting("Design", "DebugFlags2", "0"));
    } catch (...) {
        return 0;
    }
}
