/*
 * Turns a failed store call, a stuck iteration or a host quit into one error line and a failed
 * pass. The ReportStoreFailure overloads differ only in what precedes the store's text and share
 * ReportFailureLine. Each way ends in StopRepairs, which changes the state that later checks of
 * the pass read through StoreFailed and the repair switches.
 */
#include "verify/run/store_failure.h"

#include <cstring>

#include "frame/host/kivo_store.h"
#include "frame/host_quit.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/report/report_lines.h"
#include "verify/run/verify_pass.h"

namespace {

// Room for the store's text inside a report line.
constexpr int kErrorTextSize = 900;

// Falls back to the bare result, for example "result -3", when the store gives no text, so that
// the line still says something about the failure.
void ReadStoreError(char (&text)[kErrorTextSize], int result) {
    if (KIVODBIO_GetLastError(KIVODBIO_GetControlBlock(), text, sizeof text) > 0) return;
    wsprintfA(text, "result %d", result);
}

// Clears the switches in the pass itself. Code that copied a switch earlier does not see this and
// has to ask StoreFailed as well.
void StopRepairs(VerifyPass& pass) {
    pass.storeFailed = 1;
    std::memset(pass.repairSwitches, 0, sizeof pass.repairSwitches);
}

// The message's own arguments first, the store's text last.
template <MessageConversions Conversions, typename... Args>
void ReportFailureLine(VerifyPass& pass, Message<Conversions> message, int result, Args... args) {
    char error[kErrorTextSize];
    ReadStoreError(error, result);
    char text[kReportTextSize];
    PrintMessage(text, message, args..., error);
    ReportError(pass, text);
    StopRepairs(pass);
}

}  // namespace

void ReportStoreFailure(VerifyPass& pass, Message<"%s"> message, int result) {
    ReportFailureLine(pass, message, result);
}

// The id fills %u and the store's text fills %s; result is only the source of that text and is not
// an argument of the message.
void ReportStoreFailure(VerifyPass& pass, Message<"%u %s"> message, DdId ddId, int result) {
    ReportFailureLine(pass, message, result, ddId);
}

void ReportStoreFailure(VerifyPass& pass, Message<"%d %s"> message, int count, int result) {
    ReportFailureLine(pass, message, result, count);
}

void ReportStoreFailure(VerifyPass& pass, Message<"%s %s"> message, const char* subject,
                        int result) {
    ReportFailureLine(pass, message, result, subject);
}

void ReportIterationStuck(VerifyPass& pass, const EntityRecord& record) {
    char name[kEntityNameMax + 1];
    CopyBounded(name, sizeof name, record.name);
    char text[kReportTextSize];
    PrintMessage(text, kMsgIterationStuck, record.ddId, name);
    ReportError(pass, text);
    StopRepairs(pass);
}

// Also true after a stuck iteration or a host quit, since both go through StopRepairs.
bool StoreFailed(const VerifyPass& pass) { return pass.storeFailed != 0; }

bool EndPassIfHostQuits(VerifyPass& pass) {
    if (!HostAskedToQuit()) return false;
    ReportError(pass, MessageText(kMsgVerificationStopped));
    StopRepairs(pass);
    return true;
}
