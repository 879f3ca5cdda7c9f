// Progress on a terminal (the generator's, an import's, a verification's): one line on
// standard error, redrawn in place a few times a second at most, with the phase, its counts
// and the time since the start. Nothing at all when standard error is not a terminal or the
// line is turned off (--quiet).
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace kivocli {

class ProgressLine {
public:
    explicit ProgressLine(bool enabled = true);
    ~ProgressLine();  // erases the line
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // "phase: done/total"; drawn when the phase changed or the last drawing is long enough
    // ago (the clock is read only every so many items).
    void Show(const char* phase, std::size_t done, std::size_t total);
    // "phase..." for a phase without counts.
    void Show(const char* phase);
    // A line of the caller's own, drawn now: cut to the terminal's width so that it never
    // wraps, and with any control character shown as '?' (such texts may come from the
    // store). The caller decides how often.
    void ShowText(const std::string& text);
    // Erases the line, so that other output to the terminal does not run into it; the next
    // drawing shows it again.
    void Hide();
    bool onTerminal() const { return onTerminal_; }

private:
    bool IsTimeToDraw(const char* phase, std::size_t done);
    long long ElapsedSeconds() const;

    bool onTerminal_;
    bool shown_ = false;
    const char* lastPhase_ = nullptr;
    std::chrono::steady_clock::time_point lastDrawn_;
    std::chrono::steady_clock::time_point started_;
};

}  // namespace kivocli
