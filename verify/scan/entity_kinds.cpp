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
#include "verify/run/verify_run.h"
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
void CheckDefinitionMemo(ScanState& scan, const ScannedEntity& entity) {
    char text[kReportTextSize];
    if (scan.memoBuffer[0] == '\0') {
        FormatEntityMessage(text, kMsgMemoEmpty, entity);
        ReportWarning(text);
    }
    if (bErrorCheck(scan.memoBuffer) != 0) {
        FormatEntityMessage(text, kMsgDefinitionTextFaulty, entity);
        ReportError(text);
    }
    CheckGuid(scan.entityRecord, scan.memoBuffer);
    CheckReferenceAttributes(scan.entityRecord, scan.memoBuffer,
                             VerifyRun.repairSwitches[kRepairContent]);
    CheckParentKey(scan.entityRecord, scan.memoBuffer);
}

}  // namespace

bool CheckDiagramEntity(ScanState& scan, const ScannedEntity& entity) {
    if (scan.diagramCount == 0) ReportLine(MessageText(kMsgDiagramsHeading));
    ++scan.diagramCount;
    if (entity.memoStatus != 0) {
        char text[kReportTextSize];
        FormatEntityMessage(text, kMsgDiagramNoFileName, entity);
        ReportError(text);
        return true;
    }
    return CheckDiagramFile(scan, entity);
}

void CheckDefinitionEntity(ScanState& scan, const ScannedEntity& entity) {
    if (scan.definitionCount == 0) ReportLine(MessageText(kMsgDefinitionsHeading));
    FollowDefinitionGroup(scan, entity);
    ++scan.definitionCount;
    if (entity.memoStatus == 0) CheckDefinitionMemo(scan, entity);
    AddKeyEntry(scan.definitionGroup, entity.typeNumber, entity.name, entity.ddId,
                scan.memoBuffer);
}

void CheckSymbolEntity(ScanState& scan, const ScannedEntity& entity) {
    if (scan.symbolCount == 0) ReportLine(MessageText(kMsgSymbolsHeading));
    ++scan.symbolCount;
    if (entity.memoStatus == 0) {
        if (scan.memoBuffer[0] == '\0') {
            char text[kReportTextSize];
            FormatEntityMessage(text, kMsgMemoEmpty, entity);
            ReportWarning(text);
        } else {
            std::uint16_t filled = 0;
            std::uint16_t empty = 0;
            CountAttributeValues(scan.memoBuffer, &filled, &empty);
            TallySymbol(scan.entityRecord, 0, 1, filled, empty);
        }
    }
    CheckSymbolPlacement(scan, entity);
}
