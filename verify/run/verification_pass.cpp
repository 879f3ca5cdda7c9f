/*
 * Runs one pass from start to end: it checks the store and path, allocates the work tables, writes
 * the header, scans the entities and then checks their relationships. All state sits in a local
 * VerifyPass, which each step receives and which is gone on return. A failure in one step skips
 * the later ones, but the counts and the failure line are still reported. The caller gets the
 * counts through `end`, even where the return value is -1.
 */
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
#include "verify/run/verify_pass.h"
#include "verify/scan/scan_entities.h"

namespace {


constexpr int kHeaderLimit = 511;
constexpr int kVersionSize = 64;

// A directory store's path ends in the separator; a missing directory is reported here,
// and the scan then reports that it cannot open the store.
void CheckRepositoryDirectory(VerifyPass& pass, const ControlBlock& controlBlock,
                              char* repositoryPath) {
    // A named store has no directory to check, so its path stays as it is. Otherwise the separator
    // is added in the caller's own buffer, which must have room for kStorePathSize characters.
    if (controlBlock.namedStore != 0) return;
    EnsureTrailingSeparator(repositoryPath, kStorePathSize);
    if (PathExists(repositoryPath) == 0) {
        char text[kReportTextSize];
        PrintMessage(text, kMsgDirectoryMissing, repositoryPath);
        ReportError(pass, text);
    }
}

void ReportHeader(VerifyPass& pass, const char* title) {
    ReportLine(pass, "");
    ReportLine(pass, title != nullptr ? title : "");
    char version[kVersionSize] = {};
    GetKivoVersion(version, sizeof version);
    // With the zeroed buffer, this keeps the version a terminated string whether the call fills
    // all 64 bytes or none.
    version[sizeof version - 1] = '\0';
    char dateTime[kDateTimeTextSize];
    GetDateTimeText(dateTime);
    char header[kReportTextSize];
    FormatMessage(header, kHeaderLimit, kMsgPassHeader, version, dateTime);
    ReportLine(pass, header);
}

// Writes a line only for a count above zero. Passes are numbered from 0 in code and from 1 in the
// report, so passIndex 0 appears as pass 1.
void ReportPassCounts(VerifyPass& pass, int passIndex) {
    char line[kReportTextSize];
    if (pass.warningCount > 0) {
        PrintMessage(line, kMsgPassWarnings, passIndex + 1, pass.warningCount);
        ReportLine(pass, line);
    }
    if (pass.errorCount > 0) {
        PrintMessage(line, kMsgPassErrors, passIndex + 1, pass.errorCount);
        ReportLine(pass, line);
    }
}

}  // namespace

int RunVerificationPass(const RunOptions& options, char* repositoryPath, const char* title,
                        int passIndex, PassEnd& end) {
    ControlBlock* controlBlock = KIVODBIO_GetControlBlock();
    // Leaves before a VerifyPass exists, so nothing is reported and `end` keeps its values.
    if (repositoryPath == nullptr || repositoryPath[0] == '\0' || controlBlock == nullptr) {
        return -1;
    }
    VerifyPass pass(options);
    NoteFindingPass(passIndex + 1);

    bool failed = !pass.AllocateWorkTables();
    if (!failed) {
        CheckRepositoryDirectory(pass, *controlBlock, repositoryPath);
        ReportHeader(pass, title);
        // The scan can fail through its own result or through a store failure recorded in the
        // pass; both must be asked before the relationship phase may start.
        failed = ScanEntities(pass, repositoryPath) == 0 || StoreFailed(pass);
        if (!failed) VerifyRelationships(pass, repositoryPath);
        // A failure of the relationship phase is seen only through StoreFailed.
        failed = failed || StoreFailed(pass);
    }

    ReportPassCounts(pass, passIndex);
    if (failed) ReportLine(pass, MessageText(kMsgPassFailed));
    // Taken while the pass still exists. A failed pass with 3 errors returns -1 but leaves 3 in
    // `end`.
    end = {pass.errorCount, pass.warningCount, DestinationOf(pass)};
    return failed ? -1 : pass.errorCount;
}
