#include "verify/run/store_failure.h"

#include <cstring>

#include "frame/host/kivo_store.h"
#include "frame/host_quit.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/report/report_lines.h"
#include "verify/run/verify_run.h"

namespace {

// Room for the store's text inside a report line.
constexpr int kErrorTextSize = 900;

void ReadStoreError(char (&text)[kErrorTextSize], int result) {
    if (KIVODBIO_GetLastError(KIVODBIO_GetControlBlock(), text, sizeof text) > 0) return;
    wsprintfA(text, "result %d", result);
}

void StopRepairs() {
    VerifyRun.storeFailed = 1;
    std::memset(VerifyRun.repairSwitches, 0, sizeof VerifyRun.repairSwitches);
}

// The message's own arguments first, the store's text last.
template <MessageConversions Conversions, typename... Args>
void ReportFailureLine(Message<Conversions> message, int result, Args... args) {
    char error[kErrorTextSize];
    ReadStoreError(error, result);
    char text[kReportTextSize];
    PrintMessage(text, message, args..., error);
    ReportError(text);
    StopRepairs();
}

}  // namespace

void ReportStoreFailure(Message<"%s"> message, int result) {
    ReportFailureLine(message, result);
}

void ReportStoreFailure(Message<"%u %s"> message, DdId ddId, int result) {
    ReportFailureLine(message, result, ddId);
}

void ReportStoreFailure(Message<"%d %s"> message, int count, int result) {
    ReportFailureLine(message, result, count);
}

void ReportStoreFailure(Message<"%s %s"> message, const char* subject, int result) {
    ReportFailureLine(message, result, subject);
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

bool EndPassIfHostQuits() {
    if (!HostAskedToQuit()) return false;
    ReportError(MessageText(kMsgVerificationStopped));
    StopRepairs();
    return true;
}
