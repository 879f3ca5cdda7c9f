#include "loadgen/output/shared_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "frame/host/win32.h"
#include "loadgen/output/log_folder.h"
#include "loadgen/output/time_text.h"
#include "loadgen/run/load_run.h"

namespace {

// A line: the caller's text of up to 1023 bytes after the date, time, name and count.
constexpr std::size_t kSharedLineSize = 1024 + 2 * kTimeTextSize + 32;

bool FileIsAbsent(const char* path) {
    const int descriptor = _sopen(path, _O_RDONLY, _SH_DENYNO, 0);
    if (descriptor != -1) {
        _close(descriptor);
        return false;
    }
    return errno == ENOENT;
}

// Creates the file when no other writer did in between: an existing file is never emptied,
// since another run may just have written its first line.
bool CreateFileKeepingContent(const char* path) {
    const int descriptor = _sopen(path, _O_RDWR | _O_CREAT, _SH_DENYNO, _S_IREAD | _S_IWRITE);
    if (descriptor == -1) return false;
    _close(descriptor);
    return true;
}

// The file, opened for this writer alone, or HFILE_ERROR when it could not be had in time.
// While another holds it the open is tried again; an absent file is created and then opened
// as any other, so that two runs starting at once never empty each other's lines.
HFILE OpenSharedLog(const char* path) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < kSharedLogPatienceMs) {
        const HFILE file = _lopen(path, OF_READWRITE | OF_SHARE_EXCLUSIVE);
        if (file != HFILE_ERROR) return file;
        if (FileIsAbsent(path) && !CreateFileKeepingContent(path)) return HFILE_ERROR;
    }
    return HFILE_ERROR;
}

void FormatSharedLine(const LoadGenRunState& state, char (&line)[kSharedLineSize],
                      const char* text) {
    char date[kTimeTextSize];
    char time[kTimeTextSize];
    TakeDateText(date);
    TakeTimeText(time);
    char lost[16];
    std::snprintf(lost, sizeof lost, "%d", static_cast<int>(state.sharedLogFailures));
    const int length = std::snprintf(line, sizeof line, "%s %s %7.7s %s %s\r\n", date, time,
                                     state.runName, lost, text);
    if (length >= static_cast<int>(sizeof line)) {
        // A text too long for the line is cut; the line still ends.
        line[sizeof line - 3] = '\r';
        line[sizeof line - 2] = '\n';
    }
}

bool WriteSharedLine(const LoadRun& run, const char* text) {
    char path[kLogPathSize];
    if (!BuildLogPath(path, run.settings.general.logFolder, kSharedLogName, "")) return false;
    const HFILE file = OpenSharedLog(path);
    if (file == HFILE_ERROR) return false;
    char line[kSharedLineSize];
    FormatSharedLine(run.state, line, text);
    const UINT length = static_cast<UINT>(std::strlen(line));
    const bool written = _llseek(file, 0, FILE_END) != -1 && _lwrite(file, line, length) == length;
    const bool closed = _lclose(file) != HFILE_ERROR;
    return written && closed;
}

}  // namespace

int AppendSharedLogLine(LoadRun& run, const char* text) {
    if (WriteSharedLine(run, text)) {
        run.state.sharedLogFailures = 0;
        return 1;
    }
    run.state.sharedLogFailures += 1;
    return 0;
}
