// The progress line of kivo loadgen on standard error: redrawn in place (carriage return,
// erase to the end of the line) at most a few times a second, cut to the terminal's width so
// that it never wraps. Nothing at all when standard error is not a terminal or the line is
// turned off (--quiet).
#pragma once

#include <chrono>
#include <string>

namespace kivocli {

class LoadProgressLine {
public:
    explicit LoadProgressLine(bool enabled);
    ~LoadProgressLine();  // erases the line
    LoadProgressLine(const LoadProgressLine&) = delete;
    LoadProgressLine& operator=(const LoadProgressLine&) = delete;

    bool onTerminal() const { return onTerminal_; }
    // True when the line is on the terminal and was not drawn within the redraw period, so
    // that the caller gathers what to show only when it will be shown.
    bool Due() const;
    void Draw(const std::string& text);
    // Erases the line, so that other output to the terminal does not run into it; the next
    // drawing shows it again.
    void Hide();

private:
    bool onTerminal_;
    bool shown_ = false;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point lastDrawn_;
};

}  // namespace kivocli
