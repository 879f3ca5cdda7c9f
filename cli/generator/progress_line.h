// The generator's progress on a terminal: one line on standard error, redrawn in place a few
// times a second at most, with the phase and its counts. Nothing at all when standard error
// is not a terminal.
#pragma once

#include <chrono>
#include <cstddef>

namespace kivocli {

class ProgressLine {
public:
    ProgressLine();
    ~ProgressLine();  // erases the line
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // "phase: done/total"; shown when the last drawing is long enough ago or the phase changed.
    void Show(const char* phase, std::size_t done, std::size_t total);

private:
    bool onTerminal_;
    bool shown_ = false;
    const char* lastPhase_ = nullptr;
    std::chrono::steady_clock::time_point lastDrawn_;
};

}  // namespace kivocli
