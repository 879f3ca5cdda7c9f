/*
 * Tests each TraceLog bit by itself, so a line can reach several outputs, one or none. A null text
 * is dropped before the settings are read.
 */
#include "loadgen/output/run_line.h"

#include "frame/host/kivo_design.h"
#include "loadgen/output/run_log.h"
#include "loadgen/output/shared_log.h"
#include "loadgen/run/load_run.h"

void WriteRunLine(LoadRun& run, const char* text) {
    if (text == nullptr) return;
    const int traceLog = run.settings.general.traceLog;
    if ((traceLog & kTraceReportWindow) != 0) LocalReportLineFar(text);
    if ((traceLog & kTraceRunLog) != 0) WriteRunLogLine(run.state, text);
    if ((traceLog & kTraceSharedLog) != 0) AppendSharedLogLine(run, text);
}
