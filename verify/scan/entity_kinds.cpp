/*
 * Runs the checks that differ by entity class, once the entity loop has read the memo and looked
 * the entity up. Each entry point prints its heading while its counter in the scan state is still
 * 0, then works on the record and memo buffer the loop left there. Memo checks run only at
 * memoStatus 0, because no memo was read otherwise. Definitions also feed a running key group, in
 * which duplicates are sought.
 */
#include "verify/scan/entity_kinds.h"

#include "frame/host/kivo_design.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/content/attribute_values.h"
#include "verify/content/check_guid.h"
#include "verify/content/check_parent_key.h"
#include "verify/content/check_references.h"
#include "verify/content/definition_group.h"
#include "verify/content/duplicate_keys.h"
#include "verify/diagrams/diagram_entity_file.h"
#include "verify/report/report_lines.h"
#include "verify/run/verify_pass.h"
#include "verify/symbols/symbol_placement.h"
#include "verify/symbols/symbol_tally.h"

namespace {

// Reports message `number` about the entity: identifier, name, type name and type.
void FormatEntityMessage(char (&text)[kReportTextSize], Message<"%u %s %s %d"> number,
                         const ScannedEntity& entity) {
    PrintMessage(text, number, entity.ddId, entity.name,
                 lpGetMinorTypeName(entity.majorType, entity.minorType), entity.minorType);
}

// The checks of a definition whose memo was read.
void CheckDefinitionMemo(VerifyPass& pass, ScanState& scan, const ScannedEntity& entity) {
    char text[kReportTextSize];
    // An empty memo only gives a warning; the remaining checks still run on the empty text.
    if (scan.memoBuffer[0] == '\0') {
        FormatEntityMessage(text, kMsgMemoEmpty, entity);
        ReportWarning(pass, text);
    }
    if (bErrorCheck(scan.memoBuffer) != 0) {
        FormatEntityMessage(text, kMsgDefinitionTextFaulty, entity);
        ReportError(pass, text);
    }
    CheckGuid(pass, scan.entityRecord, scan.memoBuffer);
    CheckReferenceAttributes(pass, scan.entityRecord, scan.memoBuffer,
                             pass.repairSwitches[kRepairContent]);
    CheckParentKey(pass, scan.entityRecord, scan.memoBuffer);
}

}  // namespace

bool CheckDiagramEntity(VerifyPass& pass, ScanState& scan, const ScannedEntity& entity) {
    if (scan.diagramCount == 0) ReportLine(pass, MessageText(kMsgDiagramsHeading));
    ++scan.diagramCount;
    // Without a readable memo there is no file name to check. True keeps the loop going, since
    // nothing here has moved the iteration.
    if (entity.memoStatus != 0) {
        char text[kReportTextSize];
        FormatEntityMessage(text, kMsgDiagramNoFileName, entity);
        ReportError(pass, text);
        return true;
    }
    return CheckDiagramFile(pass, scan, entity);
}

void CheckDefinitionEntity(VerifyPass& pass, ScanState& scan, const ScannedEntity& entity) {
    if (scan.definitionCount == 0) ReportLine(pass, MessageText(kMsgDefinitionsHeading));
    // Must run before AddKeyEntry below, so that the group holds only earlier definitions when
    // this one is compared with it.
    FollowDefinitionGroup(pass, scan, entity);
    ++scan.definitionCount;
    if (entity.memoStatus == 0) CheckDefinitionMemo(pass, scan, entity);
    // Runs whatever the memo status, so a definition with an unreadable memo still takes part in
    // the duplicate search.
    AddKeyEntry(scan.definitionGroup, entity.typeNumber, entity.name, entity.ddId,
                scan.memoBuffer);
}

void CheckSymbolEntity(VerifyPass& pass, ScanState& scan, const ScannedEntity& entity) {
    if (scan.symbolCount == 0) ReportLine(pass, MessageText(kMsgSymbolsHeading));
    ++scan.symbolCount;
    if (entity.memoStatus == 0) {
        if (scan.memoBuffer[0] == '\0') {
            char text[kReportTextSize];
            FormatEntityMessage(text, kMsgMemoEmpty, entity);
            ReportWarning(pass, text);
        } else {
            std::uint16_t filled = 0;
            std::uint16_t empty = 0;
            CountAttributeValues(scan.memoBuffer, &filled, &empty);
            // Only a symbol with a readable, non-empty memo reaches the tally; the placement check
            // below runs for each symbol.
            TallySymbol(pass, scan.entityRecord, 0, 1, filled, empty);
        }
    }
    CheckSymbolPlacement(pass, scan, entity);
}
