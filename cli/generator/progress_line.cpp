/*
 * Draws progress on one line of standard error, erasing the old text before each drawing. Both
 * forms of Show ask IsTimeToDraw first, which limits how often they draw, while ShowText draws at
 * once. All of them set shown_, which tells Hide, and through it the destructor, whether there is
 * a line to erase.
 */
#include "cli/generator/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

namespace kivocli {

namespace {

constexpr auto kRedrawPeriod = std::chrono::milliseconds(250);
constexpr std::size_t kItemsBetweenClockReads = 256;
constexpr const char* kEraseLine = "\r\x1b[K";

// Columns of the terminal on standard error; 80 when it does not say.
std::size_t TerminalWidth() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

}  // namespace

ProgressLine::ProgressLine(bool enabled)
    : onTerminal_(enabled && isatty(STDERR_FILENO) != 0),
      started_(std::chrono::steady_clock::now()) {}

ProgressLine::~ProgressLine() { Hide(); }

void ProgressLine::Hide() {
    if (!shown_) return;
    std::fputs(kEraseLine, stderr);
    std::fflush(stderr);
    shown_ = false;
}

long long ProgressLine::ElapsedSeconds() const {
    const auto elapsed = std::chrono::steady_clock::now() - started_;
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
}

bool ProgressLine::IsTimeToDraw(const char* phase, std::size_t done) {
    if (!onTerminal_) return false;
    // Phases are compared by address, not by text, so a caller should pass the same pointer
    // throughout a phase. Within one, a count of 300 returns here without reading the clock, while
    // 512 goes on to it.
    if (phase == lastPhase_ && done % kItemsBetweenClockReads != 0) return false;
    const auto now = std::chrono::steady_clock::now();
    if (phase == lastPhase_ && now - lastDrawn_ < kRedrawPeriod) return false;
    lastPhase_ = phase;
    lastDrawn_ = now;
    shown_ = true;
    return true;
}

void ProgressLine::Show(const char* phase, std::size_t done, std::size_t total) {
    if (!IsTimeToDraw(phase, done)) return;
    std::fprintf(stderr, "%s%s: %zu/%zu, %llds", kEraseLine, phase, done, total, ElapsedSeconds());
    std::fflush(stderr);
}

void ProgressLine::Show(const char* phase) {
    if (!IsTimeToDraw(phase, 0)) return;
    std::fprintf(stderr, "%s%s..., %llds", kEraseLine, phase, ElapsedSeconds());
    std::fflush(stderr);
}

void ProgressLine::ShowText(const std::string& text) {
    if (!onTerminal_) return;
    // A line as wide as the terminal would move the cursor to the next row on some terminals.
    std::string shown = text.substr(0, TerminalWidth() - 1);
    for (char& c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        // Escape (0x1b) falls in this range, so a text cannot start a terminal sequence. Bytes
        // from 0x80 up stay, which keeps UTF-8 letters.
        if (byte < 0x20 || byte == 0x7f) c = '?';
    }
    std::fputs(kEraseLine, stderr);
    std::fputs(shown.c_str(), stderr);
    std::fflush(stderr);
    shown_ = true;
}

}  // namespace kivocli
