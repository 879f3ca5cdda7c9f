// The report window: its lines go to standard output (flushed, so that they interleave
// correctly with other output) or to the sink that was set.
#include "host/design/report_window.h"

#include <cstdio>
#include <utility>

#include "frame/host/kivo_design.h"
#include "host/design/status_line.h"

namespace kivohost {
namespace {

struct ReportWindow {
    std::function<void(const std::string&)> sink;
    std::function<std::string(const std::string&)> rewrite;
    bool open = false;
    int lastEndFlag = 0;
};

ReportWindow& Window() {
    static ReportWindow window;
    return window;
}

void WriteReportLine(const char* text) {
    ReportWindow& window = Window();
    std::string line = text != nullptr ? text : "";
    if (window.rewrite) line = window.rewrite(line);
    if (window.sink) {
        window.sink(line);
        return;
    }
    HideStatusLine();
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

void SetReportSink(std::function<void(const std::string&)> sink) { Window().sink = std::move(sink); }

void SetReportLineRewrite(std::function<std::string(const std::string&)> rewrite) {
    Window().rewrite = std::move(rewrite);
}

bool ReportWindowOpen() { return Window().open; }

int LastEndReportFlag() { return Window().lastEndFlag; }

}  // namespace kivohost

// The title is the window's first line.
int bStartDisplayReportExt(const char* title, const char* /*reserved*/, int /*mode*/,
                           int /*reserved2*/, int /*reserved3*/) {
    try {
        kivohost::Window().open = true;
        kivohost::WriteReportLine(title);
        return 1;
    } catch (...) {
        return 0;
    }
}

void LocalReportLineFar(const char* text) {
    try {
        kivohost::WriteReportLine(text);
    } catch (...) {
        // A sink that fails loses this line; the caller has no way to act on it.
    }
}

void EndDisplayReport(int /*reserved*/, int flag) {
    kivohost::Window().open = false;
    kivohost::Window().lastEndFlag = flag;
}
