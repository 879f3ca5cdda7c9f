// The status line: on a terminal it is redrawn in place on standard error ("\r", the text,
// then erase to the end of the line); an empty text clears it.
#include "host/design/status_line.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

#include "frame/host/kivo_design.h"

namespace kivohost {
namespace {

constexpr const char* kEraseLine = "\r\x1b[K";

struct StatusLine {
    std::function<void(const std::string&)> sink;
    bool shown = false;
};

StatusLine& Line() {
    static StatusLine line;
    return line;
}

void ShowOnTerminal(const char* text) {
    StatusLine& line = Line();
    if (!line.shown && text[0] == '\0') return;
    if (isatty(STDERR_FILENO) == 0) return;
    std::fputs(kEraseLine, stderr);
    std::fputs(text, stderr);
    std::fflush(stderr);
    line.shown = text[0] != '\0';
}

}  // namespace

void SetStatusSink(std::function<void(const std::string&)> sink) { Line().sink = std::move(sink); }

void HideStatusLine() {
    if (Line().shown) ShowOnTerminal("");
}

}  // namespace kivohost

void SetKivoStatline(const char* text) {
    try {
        const char* shown = text != nullptr ? text : "";
        kivohost::StatusLine& line = kivohost::Line();
        if (line.sink) {
            line.sink(shown);
        } else {
            kivohost::ShowOnTerminal(shown);
        }
    } catch (...) {
        // A status text is only a hint; losing one does no harm.
    }
}
