/*
 * Turns a failed store call into one report line and stops the run's repairs. Each reporter
 * formats its text, reports it and then calls StopRepairs, which sets the storeFailed flag in
 * VerifyRun. Callers read that flag through StoreFailed to decide whether to go on.
 */
#include "verify/store_failure.h"

#include <cstring>

#include "frame/host/kivo_store.h"
#include "frame/messages.h"
#include "verify/report_format.h"
#include "verify/report_lines.h"
#include "verify/verify_run.h"

namespace {

// Room for the store's text inside a report line.
constexpr int kErrorTextSize = 900;

void ReadStoreError(char (&text)[kErrorTextSize], int result) {
    // Without a text from the store the line falls back to the bare number: a result of 12 reads
    // "result 12".
    if (KIVODBIO_GetLastError(KIVODBIO_GetControlBlock(), text, sizeof text) > 0) return;
    wsprintfA(text, "result %d", result);
}

void StopRepairs() {
    VerifyRun.storeFailed = 1;
    // With the switches zeroed, a later test of any of them reads as off.
    std::memset(VerifyRun.repairSwitches, 0, sizeof VerifyRun.repairSwitches);
}

}  // namespace

void ReportStoreFailure(int message, int result) {
    char error[kErrorTextSize];
    ReadStoreError(error, result);
    char text[kReportTextSize];
    PrintMessage(text, message, error);
    ReportError(text);
    StopRepairs();
}

void ReportStoreFailure(int message, DdId ddId, int result) {
    char error[kErrorTextSize];
    ReadStoreError(error, result);
    char text[kReportTextSize];
    PrintMessage(text, message, ddId, error);
    ReportError(text);
    StopRepairs();
}

void ReportIterationStuck(const EntityRecord& record) {
    char name[kEntityNameMax + 1];
    CopyBounded(name, sizeof name, record.name);
    char text[kReportTextSize];
    PrintMessage(text, kMsgIterationStuck, record.ddId, name);
    ReportError(text);
    StopRepairs();
}

bool StoreFailed() {
    return VerifyRun.storeFailed != 0;
}
