/*
 * Checks one diagram entity during the scan: it takes the file name from the memo, runs the GUID
 * and reference checks on the entity, then verifies the file itself. Findings do not stop the
 * scan; a failed file verification only sets the scan result to 0. Because repairs can move the
 * entity iteration, the last step puts it back on this diagram, and only a failure there ends the
 * scan's loop.
 */
#include "verify/diagrams/diagram_entity_file.h"

#include "frame/host/kivo_design.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/content/check_guid.h"
#include "verify/content/check_references.h"
#include "verify/diagrams/diagram_file_name.h"
#include "verify/diagrams/verify_diagram_file.h"
#include "verify/report/report_lines.h"
#include "verify/run/store_failure.h"
#include "verify/run/verify_pass.h"

namespace {

constexpr int kTagReposition = 42;

// Repairs of symbols and their relationships write to the store, which moves the iteration.
bool RepairsMoveIteration(VerifyPass& pass) {
    // The loop takes in each switch numbered between the two constants, so the numbers of the
    // switches meant here must stay adjacent.
    for (int s = kRepairSymbolRecord; s <= kRepairSymbolDefinitionRel; ++s) {
        if (pass.repairSwitches[s] != 0) return true;
    }
    return false;
}

// A directory store keeps its diagram files in its folder; otherwise the store's file calls
// take the plain name.
void BuildDiagramFilePath(const ScanState& scan, const char* fileName,
                          char (&path)[kStorePathSize]) {
    // The path must start out empty because the file name is appended to it: with no folder copied
    // in, the result is the file name alone.
    path[0] = '\0';
    if (scan.controlBlock->namedStore == 0 && scan.controlBlock->filesViaStore == 0) {
        CopyBounded(path, sizeof path, scan.repositoryPath);
    }
    AppendBounded(path, sizeof path, fileName);
}

}  // namespace

bool CheckDiagramFile(VerifyPass& pass, ScanState& scan, const ScannedEntity& entity) {
    char fileName[kDiagramFileNameSize];
    GetDiagramFileName(scan.memoBuffer, fileName);
    const char* typeName = lpGetMinorTypeName(entity.majorType, entity.minorType);
    char text[kReportTextSize];
    if (fileName[0] == '\0') {
        PrintMessage(text, kMsgDiagramNoFileName, entity.ddId, entity.name, typeName,
                     entity.minorType);
        ReportError(pass, text);
        // Without a file name the remaining checks, GUID and references included, are skipped.
        // Nothing has been repaired yet, so the iteration still stands on this entity and the scan
        // can go on.
        return true;
    }
    PrintMessage(text, kMsgDiagramFile, fileName, entity.ddId, entity.name, typeName,
                 entity.minorType);
    ReportLine(pass, text);
    CheckGuid(pass, scan.entityRecord, scan.memoBuffer);
    CheckReferenceAttributes(pass, scan.entityRecord, scan.memoBuffer,
                             pass.repairSwitches[kRepairContent]);

    char path[kStorePathSize];
    BuildDiagramFilePath(scan, fileName, path);
    int lumo = 0;
    IsThisaLumoDiagramType(entity.minorType, &lumo);
    // A type flagged here skips only the file verification; its GUID and references have been
    // checked above.
    if (lumo == 0 && !VerifyDiagramFile(pass, entity.ddId, path, scan.identityCounter,
                                        &scan.firstDiagramFlag, scan.lengthErrorRec50)) {
        scan.scanResult = 0;
    }
    // The switches decide, not whether a repair was really made: with one of them on, the
    // iteration is repositioned even after a clean diagram.
    if (!RepairsMoveIteration(pass)) return true;
    const int result = KIVODBIO_RepositionEntity(scan.controlBlock, entity.name, entity.majorType,
                                                 entity.typeNumber, &scan.iterationMask,
                                                 entity.ddId, kTagReposition);
    // A store that failed has been reported; the loop ends on it, not on the position.
    if (IsStoreFailure(result)) {
        ReportStoreFailure(pass, kMsgStoreFailedEntity, entity.ddId, result);
        // True keeps this from being taken for a lost position.
        return true;
    }
    return result == 0;
}
