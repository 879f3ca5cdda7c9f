#include "loadgen/output/run_log.h"

#include <cstring>

#include "frame/host/win32.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "loadgen/output/log_folder.h"
#include "loadgen/output/start_errors.h"
#include "loadgen/run/load_gen_state.h"
#include "loadgen/settings/load_gen_settings.h"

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
bool OpenRunFile(HFILE* file, const char* extension, const char* what) {
    CloseFile(file);
    char path[kLogPathSize];
    if (!BuildLogPath(path, LoadGenState.runName, extension)) {
        char text[kReportTextSize];
        wsprintfA(text, "The %s of the run %s cannot be named: with the log folder %s its path "
                  "is longer than 259 characters", what, LoadGenState.runName,
                  LoadGenSettings.general.logFolder);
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

bool OpenRunLog() {
    if ((LoadGenSettings.general.traceLog & kTraceRunLog) == 0) {
        CloseFile(&LoadGenState.runLogFile);
        return true;
    }
    return OpenRunFile(&LoadGenState.runLogFile, ".LOG", "run log");
}

bool OpenStatisticsFile() {
    return OpenRunFile(&LoadGenState.csvFile, ".CSV", "statistics file");
}

void CloseRunLog() { CloseFile(&LoadGenState.runLogFile); }

void CloseStatisticsFile() { CloseFile(&LoadGenState.csvFile); }

void WriteRunLogLine(const char* text) {
    AppendToFile(LoadGenState.runLogFile, text, MessageText(kMsgLineEnd));
}

void WriteStatisticsText(const char* text) { AppendToFile(LoadGenState.csvFile, text, ""); }
