#include "frame/kivoverify.h"

#include "frame/host/kivo_design.h"
#include "loadgen/output/run_log.h"
#include "loadgen/output/shared_log.h"
#include "loadgen/settings/load_gen_settings.h"

void KIVO_STDCALL LGPrintInfo(const char* text) {
    if (text == nullptr) return;
    const int traceLog = LoadGenSettings.general.traceLog;
    if ((traceLog & kTraceReportWindow) != 0) LocalReportLineFar(text);
    if ((traceLog & kTraceRunLog) != 0) WriteRunLogLine(text);
    if ((traceLog & kTraceSharedLog) != 0) AppendSharedLogLine(text);
}
