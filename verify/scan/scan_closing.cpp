/*
 * Finishes the scan after the entity loop. A full closing first evaluates the definitions still
 * held and applies the queued symbol deletions, which need the open store. Both kinds of closing
 * then end the iteration, close the store and print the counts, which are kept in memory and need
 * no store.
 */
#include "verify/scan/scan_closing.h"

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_store.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/content/duplicate_keys.h"
#include "verify/report/report_lines.h"
#include "verify/run/store_failure.h"
#include "verify/run/verify_pass.h"
#include "verify/symbols/symbol_diagnostics.h"

namespace {


constexpr int kTagIteration = 10003;
constexpr int kTagDeleteSymbol = 10010;
constexpr int kTagClose = 10;

void DeleteQueuedSymbols(VerifyPass& pass, const ScanState& scan) {
    // One of the two switches is enough for the whole queue to be deleted.
    const bool deleting = pass.repairSwitches[kRepairDeleteOrphanSymbol] != 0 ||
                          pass.repairSwitches[kRepairDeleteSharedSymbol] != 0;
    const SymbolDeleteList& list = *pass.symbolDeleteList;
    if (!deleting || list.count == 0) return;
    char text[kReportTextSize];
    PrintMessage(text, kMsgDeletingSymbols, list.count);
    ReportIndentedLine(pass, text);
    for (int i = 0; i < list.count; ++i) {
        PrintMessage(text, kMsgDeletingSymbol, list.ddId[i]);
        ReportIndentedLine(pass, text);
        // A symbol gone already needs no deletion; a store that fails ends the deletions.
        const int result = KIVODBIO_DeleteEntity(scan.controlBlock, list.ddId[i], kTagDeleteSymbol);
        if (IsStoreFailure(result)) {
            ReportStoreFailure(pass, kMsgStoreFailedChange, list.ddId[i], result);
            return;
        }
    }
}

void ReportScanCounts(VerifyPass& pass, const ScanState& scan) {
    char text[kReportTextSize];
    // The last value is the sum of the three class counts. It can be lower than entityCount: 10
    // entities of which 2 have unknown types give 10 and 8.
    PrintMessage(text, kMsgEntityCounts, scan.entityCount, scan.diagramCount,
                 scan.definitionCount, scan.symbolCount,
                 scan.diagramCount + scan.definitionCount + scan.symbolCount);
    ReportLine(pass, text);
    if (scan.unknownTypeCount > 0) {
        PrintMessage(text, kMsgUnknownTypeCount, scan.unknownTypeCount);
        ReportLine(pass, text);
    }
    // If no identifier was accepted, this prints the starting values, with the lowest above the
    // highest.
    PrintMessage(text, kMsgIdRangeSeen, pass.lowestIdSeen, pass.highestIdSeen);
    ReportLine(pass, text);
}

}  // namespace

void CloseScan(VerifyPass& pass, ScanState& scan, ScanClosing closing) {
    if (closing == ScanClosing::kFull) {
        ReportDuplicateKeys(pass, scan.definitionGroup);
        SetKivoStatline("");
        DeleteQueuedSymbols(pass, scan);
    }
    // Record, mask and tag are the ones the entity loop began the iteration with; keep the two
    // calls in step.
    KIVODBIO_DoneEntity(scan.controlBlock, &scan.entityRecord, "", 0, 0, &scan.iterationMask,
                        kTagIteration);
    CompareSymbolProperties(pass);
    Close_dB3_Databases(kTagClose);
    ReportScanCounts(pass, scan);
    // After a short closing the last group is not evaluated, only released.
    ReleaseKeyGroup(scan.definitionGroup);
}
