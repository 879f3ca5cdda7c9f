#include "cli/generator/progress_line.h"

#include <unistd.h>

#include <cstdio>

namespace kivocli {

namespace {

constexpr auto kRedrawPeriod = std::chrono::milliseconds(250);
constexpr const char* kEraseLine = "\r\x1b[K";

}  // namespace

ProgressLine::ProgressLine() : onTerminal_(isatty(STDERR_FILENO) != 0) {}

ProgressLine::~ProgressLine() {
    if (shown_) {
        std::fputs(kEraseLine, stderr);
        std::fflush(stderr);
    }
}

void ProgressLine::Show(const char* phase, std::size_t done, std::size_t total) {
    if (!onTerminal_) return;
    const auto now = std::chrono::steady_clock::now();
    if (phase == lastPhase_ && now - lastDrawn_ < kRedrawPeriod) return;
    lastPhase_ = phase;
    lastDrawn_ = now;
    std::fprintf(stderr, "%s%s: %zu/%zu", kEraseLine, phase, done, total);
    std::fflush(stderr);
    shown_ = true;
}

}  // namespace kivocli
