// The progress line of kivo loadgen on standard error: the terminal line that the other
// commands draw their progress on, redrawn at most a few times a second. Nothing at all when
// standard error is not a terminal or the line is turned off (--quiet).
#pragma once

#include <chrono>
#include <string>

#include "cli/generator/progress_line.h"

namespace kivocli {

class LoadProgressLine {
public:
    explicit LoadProgressLine(bool enabled) : line_(enabled) {}

    bool onTerminal() const { return line_.onTerminal(); }
    // True when the line is on the terminal and was not drawn within the redraw period, so
    // that the caller gathers what to show only when it will be shown.
    bool Due() const;
    void Draw(const std::string& text);
    // Erases the line, so that other output to the terminal does not run into it; the next
    // drawing shows it again.
    void Hide() { line_.Hide(); }

private:
    ProgressLine line_;  // erases the line when it goes
    bool drawn_ = false;
    std::chrono::steady_clock::time_point lastDrawn_;
};

}  // namespace kivocli
