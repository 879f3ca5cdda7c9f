/*
 * Reads the store's two identity counters and judges identifiers against a counter the caller
 * passes in. CheckIdentityCounters must run before the entity loop, because it sets the starting
 * values of the seen range that IdInRange then widens. Only valid identifiers widen that range.
 */
#include "verify/scan/identity_range.h"

#include "frame/host/kivo_store.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/report/report_lines.h"
#include "verify/run/store_failure.h"
#include "verify/run/verify_pass.h"

namespace {

void ReportCounterAboveLimit(VerifyPass& pass, Message<"%u"> message, std::uint32_t counter) {
    if (counter <= kIdentityCounterLimit) return;
    char text[kReportTextSize];
    PrintMessage(text, message, counter);
    ReportError(pass, text);
}

}  // namespace

bool ReadIdentityCounter(VerifyPass& pass, const char* repositoryPath, int which,
                         std::uint32_t* counter) {
    const int result = KIVODBIO_ReadIdentityCounter(repositoryPath, which, counter);
    if (result == 0) return true;
    ReportStoreFailure(pass, kMsgStoreFailedCounters, result);
    return false;
}

void CheckIdentityCounters(VerifyPass& pass, ScanState& scan) {
    scan.identityCounter = 0;
    scan.secondIdentityCounter = 0;
    // If the first read fails the second is not tried, and the seen range is not started.
    if (!ReadIdentityCounter(pass, scan.repositoryPath, 0, &scan.identityCounter) ||
        !ReadIdentityCounter(pass, scan.repositoryPath, 1, &scan.secondIdentityCounter)) {
        return;
    }
    char text[kReportTextSize];
    PrintMessage(text, kMsgIdentityCounters, scan.identityCounter, scan.secondIdentityCounter);
    ReportIndentedLine(pass, text);
    // The range starts inverted so that the first valid identifiers set it. With a counter of 500
    // it starts as 500 to 0; identifiers 300 and 20 make it 20 to 300.
    pass.lowestIdSeen = scan.identityCounter;
    pass.highestIdSeen = 0;
    ReportCounterAboveLimit(pass, kMsgIdentityCounterHigh, scan.identityCounter);
    ReportCounterAboveLimit(pass, kMsgSecondCounterHigh, scan.secondIdentityCounter);
}

bool IdInRange(VerifyPass& pass, DdId id, std::uint32_t counter) {
    if (counter == 0) return true;
    // The counter itself is still valid: with a counter of 500, 500 passes and 501 does not.
    if (id == 0 || id > counter) return false;
    if (id < pass.lowestIdSeen) pass.lowestIdSeen = id;
    if (id > pass.highestIdSeen) pass.highestIdSeen = id;
    return true;
}

int CheckIdRange(VerifyPass& pass, char* text, DdId id, std::uint32_t counter) {
    if (counter == 0) {
        AppendBounded(text, kReportTextSize, MessageText(kMsgPlaceholder));
        return 1;
    }
    if (IdInRange(pass, id, counter)) return 1;
    char reason[kReportTextSize];
    // With a non-zero counter IdInRange refuses only 0 and values above the counter, so the other
    // branch needs no test.
    if (id == 0) {
        PrintMessage(reason, kMsgIdZero, id);
    } else {
        PrintMessage(reason, kMsgIdAboveCounter, id, counter);
    }
    AppendBounded(text, kReportTextSize, reason);
    return 0;
}
