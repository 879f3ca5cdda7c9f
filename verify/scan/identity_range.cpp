#include "verify/scan/identity_range.h"

#include "frame/host/kivo_store.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/report/report_lines.h"
#include "verify/run/store_failure.h"
#include "verify/run/verify_run.h"

namespace {

void ReportCounterAboveLimit(Message<"%u"> message, std::uint32_t counter) {
    if (counter <= kIdentityCounterLimit) return;
    char text[kReportTextSize];
    PrintMessage(text, message, counter);
    ReportError(text);
}

}  // namespace

bool ReadIdentityCounter(const char* repositoryPath, int which, std::uint32_t* counter) {
    const int result = KIVODBIO_ReadIdentityCounter(repositoryPath, which, counter);
    if (result == 0) return true;
    ReportStoreFailure(kMsgStoreFailedCounters, result);
    return false;
}

void CheckIdentityCounters(ScanState& scan) {
    scan.identityCounter = 0;
    scan.secondIdentityCounter = 0;
    if (!ReadIdentityCounter(scan.repositoryPath, 0, &scan.identityCounter) ||
        !ReadIdentityCounter(scan.repositoryPath, 1, &scan.secondIdentityCounter)) {
        return;
    }
    char text[kReportTextSize];
    PrintMessage(text, kMsgIdentityCounters, scan.identityCounter, scan.secondIdentityCounter);
    ReportIndentedLine(text);
    VerifyRun.lowestIdSeen = scan.identityCounter;
    VerifyRun.highestIdSeen = 0;
    ReportCounterAboveLimit(kMsgIdentityCounterHigh, scan.identityCounter);
    ReportCounterAboveLimit(kMsgSecondCounterHigh, scan.secondIdentityCounter);
}

bool IdInRange(DdId id, std::uint32_t counter) {
    if (counter == 0) return true;
    if (id == 0 || id > counter) return false;
    if (id < VerifyRun.lowestIdSeen) VerifyRun.lowestIdSeen = id;
    if (id > VerifyRun.highestIdSeen) VerifyRun.highestIdSeen = id;
    return true;
}

int CheckIdRange(char* text, DdId id, std::uint32_t counter) {
    if (counter == 0) {
        AppendBounded(text, kReportTextSize, MessageText(kMsgPlaceholder));
        return 1;
    }
    if (IdInRange(id, counter)) return 1;
    char reason[kReportTextSize];
    if (id == 0) {
        PrintMessage(reason, kMsgIdZero, id);
    } else {
        PrintMessage(reason, kMsgIdAboveCounter, id, counter);
    }
    AppendBounded(text, kReportTextSize, reason);
    return 0;
}
