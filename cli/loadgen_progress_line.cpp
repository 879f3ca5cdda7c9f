#include "cli/loadgen_progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

namespace kivocli {
namespace {

constexpr auto kRedrawPeriod = std::chrono::milliseconds(250);
constexpr const char* kEraseLine = "\r\x1b[K";

// Columns of the terminal on standard error; 80 when it does not say.
std::size_t TerminalWidth() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

}  // namespace

LoadProgressLine::LoadProgressLine(bool enabled)
    : onTerminal_(enabled && ::isatty(STDERR_FILENO) != 0) {}

LoadProgressLine::~LoadProgressLine() { Hide(); }

bool LoadProgressLine::Due() const {
    return onTerminal_ &&
           (!drawn_ || std::chrono::steady_clock::now() - lastDrawn_ >= kRedrawPeriod);
}

void LoadProgressLine::Draw(const std::string& text) {
    if (!onTerminal_) return;
    // A line as wide as the terminal would move the cursor to the next row on some terminals.
    std::string shown = text.substr(0, TerminalWidth() - 1);
    // The module's status texts name entities of the store: no control character of theirs
    // may reach the terminal as one.
    for (char& c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) c = '?';
    }
    std::fputs(kEraseLine, stderr);
    std::fputs(shown.c_str(), stderr);
    std::fflush(stderr);
    shown_ = true;
    drawn_ = true;
    lastDrawn_ = std::chrono::steady_clock::now();
}

void LoadProgressLine::Hide() {
    if (!shown_) return;
    std::fputs(kEraseLine, stderr);
    std::fflush(stderr);
    shown_ = false;
}

}  // namespace kivocli
