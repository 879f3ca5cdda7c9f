#include "frame/kivoverify.h"

#include <cstring>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_store.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "loadgen/output/interval_statistics.h"
#include "loadgen/output/log_folder.h"
#include "loadgen/output/run_header.h"
#include "loadgen/output/run_line.h"
#include "loadgen/output/run_log.h"
#include "loadgen/output/shared_log.h"
#include "loadgen/output/start_errors.h"
#include "loadgen/output/time_text.h"
#include "loadgen/run/current_run.h"
#include "loadgen/run/load_gen_stop.h"
#include "loadgen/run/population_scan.h"
#include "loadgen/run/run_name.h"
#include "loadgen/run/run_release.h"
#include "loadgen/run/schedule.h"
#include "loadgen/run/timer_tick.h"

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
bool RefuseLogFolderThatIsAFile(const LoadGenSettingsRecord& settings) {
    char path[kLogPathSize];
    if (!LogFolderIsNotAFolder(settings.general.logFolder, path)) return false;
    char text[kReportTextSize];
    wsprintfA(text, "The log folder %s is not a folder", path);
    ReportStartError(text);
    return true;
}

// Steps 3 to 6 of a start: what the run begins from.
void BeginRun(LoadRun& run, HWND window, ControlBlock* cb, const char* runName) {
    LoadGenRunState& state = run.state;
    state.missedTicks = 0;
    state.paused = 0;
    crt::srand(run.settings.general.seed);
    state.window = window;
    state.controlBlock = cb;
    state.previousControlBlock = KIVODBIO_SetControlBlock(cb);
    state.controlBlockSet = true;
    CopyBounded(state.runName, sizeof state.runName, runName);
    ClearSchedule(run.sessions);
    state.earliestAction = kNoEarliestAction;
    state.entitiesScanned = 0;
    ClearStatistics(run.stats);
    ClearRunFigures(run.figures);
}

// False when the run log was to be written and could not be opened.
bool OpenRunOutputs(LoadRun& run) {
    if ((run.settings.general.traceLog & kTraceReportWindow) != 0) {
        bStartDisplayReportExt("Load Generation", nullptr, 1, 0, 0);
        run.state.reportWindowOpen = true;
    }
    return OpenRunLog(run);
}

// Tells the run's figures where its files are: those the start opened, and the shared log
// when lines go to it.
void NoteOpenedFiles(LoadRun& run) {
    char runLog[kLogPathSize] = {};
    char statistics[kLogPathSize] = {};
    char sharedLog[kLogPathSize] = {};
    const int traceLog = run.settings.general.traceLog;
    const char* folder = run.settings.general.logFolder;
    const char* runName = run.state.runName;
    if ((traceLog & kTraceRunLog) != 0) BuildLogPath(runLog, folder, runName, ".LOG");
    BuildLogPath(statistics, folder, runName, ".CSV");
    if ((traceLog & kTraceSharedLog) != 0) BuildLogPath(sharedLog, folder, kSharedLogName, "");
    NoteRunFilePaths(run.figures, runLog, statistics, sharedLog);
}

// The whole run, and the reporting interval until its first line, are measured from the
// first reading; the logging interval from a second one.
void TakePerformanceBaselines(LoadGenRunState& state) {
    state.runBaseline = ReadPerfCounters(state.controlBlock);
    state.reportBaseline = state.runBaseline;
    state.logBaseline = ReadPerfCounters(state.controlBlock);
}

void WritePoolSizes(LoadRun& run) {
    char time[kTimeTextSize];
    TakeTimeText(time);
    char line[kReportTextSize];
    wsprintfA(line, "%s Load Generation set: Diagrams %d, Definitions %d, FKProps %d", time,
              run.pools.diagrams.count, run.pools.definitions.count, run.pools.fkProps.count);
    WriteRunLine(run, line);
}

// A start that fails keeps nothing it took.
int FailStart(LoadRun& run) {
    ReleaseRun(run);
    return 0;
}

}  // namespace

int KIVO_STDCALL KivoLoadGeneration(HWND window, const DefinitionTypeEntry* typeTable,
                                    std::uint32_t reserved, ControlBlock* controlBlock,
                                    const char* runName) {
    LoadRun& run = CurrentLoadRun();
    LoadGenRunState& state = run.state;
    if (state.clock >= 1) {
        StopLoadRun(run);
        return 0;
    }
    if (state.clock < 0) {
        // The run still waiting at its start gate gives way: its timer and all it took.
        KillTimer(state.window, kLoadTimerId);
        ReleaseRun(run);
    }
    run.settings.general.autoExit = 0;
    run.settings.general.beforeLog = 0;
    state.typeTable = typeTable;
    state.reserved = reserved;
    ReadLoadGenSettings(run.settings);
    if (controlBlock == nullptr) return 0;
    if (!IsUsableRunName(run.settings.general.logFolder, runName)) {
        RefuseRunName(runName);
        return 0;
    }
    if (RefuseLogFolderThatIsAFile(run.settings)) return 0;
    BeginRun(run, window, controlBlock, runName);
    if (!OpenRunOutputs(run)) return FailStart(run);
    WriteRunHeader(run, controlBlock);
    if (!AllocatePools(run.pools)) {
        ReportStartError(MessageText(kMsgPoolsNotAllocated));
        return FailStart(run);
    }
    if (!ScanPopulation(run, controlBlock)) return FailStart(run);
    TakePerformanceBaselines(state);
    WritePoolSizes(run);
    DrawSchedule(run);
    if (!OpenStatisticsFile(run)) return FailStart(run);
    NoteOpenedFiles(run);
    WriteIntervalStatistics(run, 1);
    state.clock = -1;
    state.waitAnnounced = 0;
    SetTimer(window, kLoadTimerId, kTickMs, MyTimerProc);
    return 1;
}
