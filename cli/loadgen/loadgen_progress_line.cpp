/*
 * Paces the redrawing: Draw notes when it last drew, and Due measures the period from that note,
 * so the first drawing never has to wait.
 */
#include "cli/loadgen/loadgen_progress_line.h"

namespace kivocli {
namespace {

constexpr auto kRedrawPeriod = std::chrono::milliseconds(250);

}  // namespace

bool LoadProgressLine::Due() const {
    return onTerminal() &&
           (!drawn_ || std::chrono::steady_clock::now() - lastDrawn_ >= kRedrawPeriod);
}

void LoadProgressLine::Draw(const std::string& text) {
    if (!onTerminal()) return;
    line_.ShowText(text);
    drawn_ = true;
    lastDrawn_ = std::chrono::steady_clock::now();
}

}  // namespace kivocli
