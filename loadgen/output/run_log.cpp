#include "loadgen/output/run_log.h"

#include <cstring>

#include "frame/host/win32.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "loadgen/output/log_folder.h"
#include "loadgen/output/start_errors.h"
#include "loadgen/run/load_run.h"

namespace {

void CloseFile(HFILE* file) {
    if (*file != HFILE_ERROR) _lclose(*file);
    *file = HFILE_ERROR;
}

// "The <what> <path> cannot be opened or created: <the system's reason>", as an error line.
void ReportNotOpened(const char* what, const char* path) {
    char reason[256];
    if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       GetLastError(), 0, reason, sizeof reason, nullptr) == 0) {
        wsprintfA(reason, "error %u", GetLastError());
    }
    char text[kReportTextSize];
    wsprintfA(text, "The %s %s cannot be opened or created: %s", what, path, reason);
    ReportStartError(text);
}

// Opens <logFolder><runName><extension> for reading and writing, or creates it when it
// cannot be opened. A file still open from an earlier start is closed first. False, with an
// error line that names the file `what`, when neither worked.
bool OpenRunFile(const LoadRun& run, HFILE* file, const char* extension, const char* what) {
    CloseFile(file);
    const char* folder = run.settings.general.logFolder;
    char path[kLogPathSize];
    if (!BuildLogPath(path, folder, run.state.runName, extension)) {
        char text[kReportTextSize];
        wsprintfA(text, "The %s of the run %s cannot be named: with the log folder %s its path "
                  "is longer than 259 characters", what, run.state.runName, folder);
        ReportStartError(text);
        return false;
    }
    *file = _lopen(path, OF_READWRITE);
    if (*file == HFILE_ERROR) *file = _lcreat(path, 0);
    if (*file != HFILE_ERROR) return true;
    ReportNotOpened(what, path);
    return false;
}

// Writes the text and then the ending at the end of the file; a file that is not open, or a
// failed seek, skips the write.
void AppendToFile(HFILE file, const char* text, const char* ending) {
    if (file == HFILE_ERROR || _llseek(file, 0, FILE_END) == -1) return;
    _lwrite(file, text, static_cast<UINT>(std::strlen(text)));
    _lwrite(file, ending, static_cast<UINT>(std::strlen(ending)));
}

}  // namespace

bool OpenRunLog(LoadRun& run) {
    if ((run.settings.general.traceLog & kTraceRunLog) == 0) {
        CloseFile(&run.state.runLogFile);
        return true;
    }
    return OpenRunFile(run, &run.state.runLogFile, ".LOG", "run log");
}

bool OpenStatisticsFile(LoadRun& run) {
    return OpenRunFile(run, &run.state.csvFile, ".CSV", "statistics file");
}

void CloseRunLog(LoadGenRunState& state) { CloseFile(&state.runLogFile); }

void CloseStatisticsFile(LoadGenRunState& state) { CloseFile(&state.csvFile); }

void WriteRunLogLine(const LoadGenRunState& state, const char* text) {
    AppendToFile(state.runLogFile, text, MessageText(kMsgLineEnd));
}

void WriteStatisticsText(const LoadGenRunState& state, const char* text) {
    AppendToFile(state.csvFile, text, "");
}
