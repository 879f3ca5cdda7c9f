#include "verify/run/verification_pass.h"

#include <cstring>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_store.h"
#include "frame/message_notes.h"
#include "frame/messages.h"
#include "frame/path_helpers.h"
#include "frame/report_format.h"
#include "verify/relationships/verify_relationships.h"
#include "verify/report/date_time_text.h"
#include "verify/report/report_lines.h"
#include "verify/run/store_failure.h"
#include "verify/run/verify_run.h"
#include "verify/scan/scan_entities.h"

namespace {


constexpr int kHeaderLimit = 511;
constexpr int kVersionSize = 64;

void StartPass(int repair, int logToFile, const char* logFileName) {
    if (repair != 0) {
        for (int& repairSwitch : VerifyRun.repairSwitches) repairSwitch = 1;
    }
    if (logToFile != 0) VerifyRun.logToFile = 1;
    VerifyRun.logFileName = logFileName;
    VerifyRun.errorCount = 0;
    VerifyRun.warningCount = 0;
    VerifyRun.lowestIdSeen = 0;
    VerifyRun.highestIdSeen = 0;
    VerifyRun.storeFailed = 0;
}

// A directory store's path ends in the separator; a missing directory is reported here,
// and the scan then reports that it cannot open the store.
void CheckRepositoryDirectory(const ControlBlock& controlBlock, char* repositoryPath) {
    if (controlBlock.namedStore != 0) return;
    EnsureTrailingSeparator(repositoryPath, kStorePathSize);
    if (PathExists(repositoryPath) == 0) {
        char text[kReportTextSize];
        PrintMessage(text, kMsgDirectoryMissing, repositoryPath);
        ReportError(text);
    }
}

void ReportHeader(const char* title) {
    ReportLine("");
    ReportLine(title != nullptr ? title : "");
    char version[kVersionSize] = {};
    GetKivoVersion(version, sizeof version);
    version[sizeof version - 1] = '\0';
    char dateTime[kDateTimeTextSize];
    GetDateTimeText(dateTime);
    char header[kReportTextSize];
    FormatMessage(header, kHeaderLimit, kMsgPassHeader, version, dateTime);
    ReportLine(header);
}

void ReportPassCounts(int passIndex) {
    char line[kReportTextSize];
    if (VerifyRun.warningCount > 0) {
        PrintMessage(line, kMsgPassWarnings, passIndex + 1, VerifyRun.warningCount);
        ReportLine(line);
    }
    if (VerifyRun.errorCount > 0) {
        PrintMessage(line, kMsgPassErrors, passIndex + 1, VerifyRun.errorCount);
        ReportLine(line);
    }
}

}  // namespace

int RunVerificationPass(char* repositoryPath, int repair, const char* title, int /*endReportFlag*/,
                        int logToFile, const char* logFileName, int passIndex) {
    ControlBlock* controlBlock = KIVODBIO_GetControlBlock();
    if (repositoryPath == nullptr || repositoryPath[0] == '\0' || controlBlock == nullptr) {
        return -1;
    }
    StartPass(repair, logToFile, logFileName);
    NoteFindingPass(passIndex + 1);

    bool failed = !AllocateWorkTables();
    if (!failed) {
        CheckRepositoryDirectory(*controlBlock, repositoryPath);
        ReportHeader(title);
        failed = ScanEntities(repositoryPath) == 0 || StoreFailed();
        if (!failed) VerifyRelationships(repositoryPath);
        failed = failed || StoreFailed();
        FreeWorkTables();
    }

    ReportPassCounts(passIndex);
    if (failed) {
        ReportLine(MessageText(kMsgPassFailed));
        return -1;
    }
    return VerifyRun.errorCount;
}
