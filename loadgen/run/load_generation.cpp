#include "frame/kivoverify.h"

#include <cstring>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_store.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "loadgen/output/interval_statistics.h"
#include "loadgen/output/log_folder.h"
#include "loadgen/output/run_header.h"
#include "loadgen/output/run_log.h"
#include "loadgen/output/shared_log.h"
#include "loadgen/output/start_errors.h"
#include "loadgen/output/statistics_sets.h"
#include "loadgen/output/time_text.h"
#include "loadgen/run/load_gen_state.h"
#include "loadgen/run/pools.h"
#include "loadgen/run/population_scan.h"
#include "loadgen/run/run_figures.h"
#include "loadgen/run/run_name.h"
#include "loadgen/run/run_release.h"
#include "loadgen/run/schedule.h"
#include "loadgen/run/session_table.h"
#include "loadgen/run/timer_tick.h"
#include "loadgen/settings/load_gen_settings.h"

namespace {

constexpr UINT kTickMs = 1000;

void RefuseRunName(const char* runName) {
    char shown[kRunNameSize] = {};
    if (runName != nullptr) CopyBounded(shown, sizeof shown, runName);
    // The name is shown as one line: a control character in it would break the line.
    for (char* c = shown; *c != '\0'; ++c) {
        if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7f) *c = '?';
    }
    char text[kReportTextSize];
    PrintMessage(text, kMsgRunNameRefused, shown);
    ReportStartError(text);
}

// A log folder that names a file holds neither the run's files nor its control files.
bool RefuseLogFolderThatIsAFile() {
    char path[kLogPathSize];
    if (!LogFolderIsNotAFolder(path)) return false;
    char text[kReportTextSize];
    wsprintfA(text, "The log folder %s is not a folder", path);
    ReportStartError(text);
    return true;
}

// Steps 3 to 6 of a start: what the run begins from.
void BeginRun(HWND window, ControlBlock* cb, const char* runName) {
    LoadGenState.missedTicks = 0;
    LoadGenState.paused = 0;
    crt::srand(LoadGenSettings.general.seed);
    LoadGenState.window = window;
    LoadGenState.controlBlock = cb;
    LoadGenState.previousControlBlock = KIVODBIO_SetControlBlock(cb);
    LoadGenState.controlBlockSet = true;
    CopyBounded(LoadGenState.runName, sizeof LoadGenState.runName, runName);
    ClearSchedule();
    LoadGenState.earliestAction = kNoEarliestAction;
    LoadGenState.entitiesScanned = 0;
    ClearStatistics();
    ClearRunFigures();
}

// False when the run log was to be written and could not be opened.
bool OpenRunOutputs() {
    if ((LoadGenSettings.general.traceLog & kTraceReportWindow) != 0) {
        bStartDisplayReportExt("Load Generation", nullptr, 1, 0, 0);
        LoadGenState.reportWindowOpen = true;
    }
    return OpenRunLog();
}

// Tells the run's figures where its files are: those the start opened, and the shared log
// when lines go to it.
void NoteOpenedFiles() {
    char runLog[kLogPathSize] = {};
    char statistics[kLogPathSize] = {};
    char sharedLog[kLogPathSize] = {};
    const int traceLog = LoadGenSettings.general.traceLog;
    if ((traceLog & kTraceRunLog) != 0) BuildLogPath(runLog, LoadGenState.runName, ".LOG");
    BuildLogPath(statistics, LoadGenState.runName, ".CSV");
    if ((traceLog & kTraceSharedLog) != 0) BuildLogPath(sharedLog, kSharedLogName, "");
    NoteRunFilePaths(runLog, statistics, sharedLog);
}

// The whole run, and the reporting interval until its first line, are measured from the
// first reading; the logging interval from a second one.
void TakePerformanceBaselines() {
    LoadGenState.runBaseline = ReadPerfCounters();
    LoadGenState.reportBaseline = LoadGenState.runBaseline;
    LoadGenState.logBaseline = ReadPerfCounters();
}

void WritePoolSizes() {
    char time[kTimeTextSize];
    TakeTimeText(time);
    char line[kReportTextSize];
    wsprintfA(line, "%s Load Generation set: Diagrams %d, Definitions %d, FKProps %d", time,
              DiagramPool.count, DefinitionPool.count, FkPropPool.count);
    LGPrintInfo(line);
}

// A start that fails keeps nothing it took.
int FailStart() {
    ReleaseRun();
    return 0;
}

}  // namespace

int KIVO_STDCALL KivoLoadGeneration(HWND window, const DefinitionTypeEntry* typeTable,
                                    std::uint32_t reserved, ControlBlock* controlBlock,
                                    const char* runName) {
    if (LoadGenState.clock >= 1) {
        KivoStopLoadGeneration(window);
        return 0;
    }
    if (LoadGenState.clock < 0) {
        // The run still waiting at its start gate gives way: its timer and all it took.
        KillTimer(LoadGenState.window, kLoadTimerId);
        ReleaseRun();
    }
    LoadGenSettings.general.autoExit = 0;
    LoadGenSettings.general.beforeLog = 0;
    LoadGenState.typeTable = typeTable;
    LoadGenState.reserved = reserved;
    ReadLoadGenSettings();
    if (controlBlock == nullptr) return 0;
    if (!IsUsableRunName(runName)) {
        RefuseRunName(runName);
        return 0;
    }
    if (RefuseLogFolderThatIsAFile()) return 0;
    BeginRun(window, controlBlock, runName);
    if (!OpenRunOutputs()) return FailStart();
    WriteRunHeader(controlBlock);
    if (!AllocatePools()) {
        ReportStartError(MessageText(kMsgPoolsNotAllocated));
        return FailStart();
    }
    if (!ScanPopulation(controlBlock)) return FailStart();
    TakePerformanceBaselines();
    WritePoolSizes();
    DrawSchedule();
    if (!OpenStatisticsFile()) return FailStart();
    NoteOpenedFiles();
    WriteIntervalStatistics(1);
    LoadGenState.clock = -1;
    LoadGenState.waitAnnounced = 0;
    SetTimer(window, kLoadTimerId, kTickMs, MyTimerProc);
    return 1;
}
