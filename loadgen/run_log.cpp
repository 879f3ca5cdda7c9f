#include "loadgen/run_log.h"

#include <cstring>

#include "frame/host/win32.h"
#include "frame/messages.h"
#include "loadgen/load_gen_settings.h"
#include "loadgen/load_gen_state.h"
#include "loadgen/log_folder.h"
#include "verify/report_format.h"

namespace {

void CloseFile(HFILE* file) {
    if (*file != HFILE_ERROR) _lclose(*file);
    *file = HFILE_ERROR;
}

// Opens <logFolder><runName><extension> for reading and writing, or creates it when it
// cannot be opened. A file still open from an earlier start is closed first.
void OpenRunFile(HFILE* file, const char* extension) {
    CloseFile(file);
    char path[kLogPathSize];
    if (!BuildLogPath(path, LoadGenState.runName, extension)) return;
    *file = _lopen(path, OF_READWRITE);
    if (*file == HFILE_ERROR) *file = _lcreat(path, 0);
}

// Writes the text and then the ending at the end of the file; a file that is not open, or a
// failed seek, skips the write.
void AppendToFile(HFILE file, const char* text, const char* ending) {
    if (file == HFILE_ERROR || _llseek(file, 0, FILE_END) == -1) return;
    _lwrite(file, text, static_cast<UINT>(std::strlen(text)));
    _lwrite(file, ending, static_cast<UINT>(std::strlen(ending)));
}

}  // namespace

void OpenRunLog() {
    if ((LoadGenSettings.general.traceLog & kTraceRunLog) == 0) {
        CloseFile(&LoadGenState.runLogFile);
        return;
    }
    OpenRunFile(&LoadGenState.runLogFile, ".LOG");
}

void OpenStatisticsFile() { OpenRunFile(&LoadGenState.csvFile, ".CSV"); }

void CloseRunLog() { CloseFile(&LoadGenState.runLogFile); }

void CloseStatisticsFile() { CloseFile(&LoadGenState.csvFile); }

void WriteRunLogLine(const char* text) {
    AppendToFile(LoadGenState.runLogFile, text, MessageText(kMsgLineEnd));
}

void WriteStatisticsText(const char* text) { AppendToFile(LoadGenState.csvFile, text, ""); }
