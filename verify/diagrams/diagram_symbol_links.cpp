#include "verify/diagrams/diagram_symbol_links.h"

#include <cstring>

#include "frame/host/kivo_design.h"
#include "frame/host/win32.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/relationships/definition_lookups.h"
#include "verify/relationships/gathered_relationships.h"
#include "verify/relationships/relationship_mask.h"
#include "verify/report/report_lines.h"
#include "verify/run/search_mode.h"
#include "verify/run/store_failure.h"
#include "verify/run/verify_run.h"
#include "verify/scan/identity_range.h"

namespace {

constexpr int kTagDiagramProbe = 17;
constexpr int kTagDiagramDelete = 18;
constexpr int kTagDiagramAdd = 19;
constexpr int kTagDefinitionLookup = 20;
constexpr int kTagPlaceholderAdd = 22;
constexpr int kTagDefinitionProbe = 23;
constexpr int kTagDefinitionDelete = 24;
constexpr int kTagDefinitionAdd = 25;
constexpr int kPlaceholderDefinitionType = 4;

enum class Probe { kSound, kMissing, kFailed };

// Whether the symbol has a relationship of relType to `expected`, as the first one that the
// store delivers. A failed read that still names the expected end ends the pass.
Probe ProbeRelationship(const SymbolPass& pass, int relType, DdId expected, int tag) {
    if (!PlainSearches()) {
        DdId first = 0;
        const int found = CopyGatheredOtherEnds(pass.converted.ddId, relType, &first, 1);
        if (found >= 0) return found == 1 && first == expected ? Probe::kSound : Probe::kMissing;
    }
    RelTypeMask mask;
    SelectOneRelType(mask, relType);
    DdId otherEnd = 0;
    std::uint16_t foundType = 0;
    DdId keyEnd = pass.converted.ddId;
    const int result = KIVODBIO_OneOfRelationship(pass.controlBlock, &otherEnd, &foundType,
                                                  &keyEnd, 0, mask, kRelModeMasked, tag);
    if (IsStoreFailure(result)) {
        ReportStoreFailure(kMsgStoreFailedRelationships, pass.converted.ddId, result);
        return Probe::kFailed;
    }
    if (result == -1 || otherEnd != expected) return Probe::kMissing;
    return result == 0 ? Probe::kSound : Probe::kFailed;
}

// Replaces whatever relationships the symbol has to `to` by one record of relType.
bool ReplaceRelationship(const SymbolPass& pass, DdId to, int relType, int deleteTag,
                         int addTag) {
    KIVODBIO_DeleteRelationship(pass.controlBlock, pass.converted.ddId, to, 0, deleteTag);
    return KIVODBIO_AddRelationship(pass.controlBlock, pass.converted.ddId, to, relType, 0,
                                    addTag) == 0;
}

void ReportPair(Message<"%u %u"> message, DdId first, DdId second, bool indented) {
    char text[kReportTextSize];
    PrintMessage(text, message, first, second);
    if (indented) {
        ReportIndentedLine(text);
    } else {
        ReportError(text);
    }
}

// The definition's ddId against the identity counter. The text is made only to be reported.
void CheckDefinitionId(const SymbolPass& pass) {
    const EntityRecord& symbol = pass.converted;
    if (IdInRange(symbol.definitionId, pass.identityCounter)) return;
    char text[kReportTextSize];
    FormatMessage(text, kReportTextSize - 1, kMsgSymbolDefinitionIdRange, symbol.ddId,
                  static_cast<int>(symbol.majorType), static_cast<int>(symbol.minorType),
                  symbol.name);
    if (CheckIdRange(text, symbol.definitionId, pass.identityCounter) == 0) ReportError(text);
}

// A definition for the ddId that the symbol stands for, to be filled in by the user.
void AddPlaceholderDefinition(const SymbolPass& pass) {
    EntityRecord placeholder;
    std::memset(&placeholder, 0, sizeof placeholder);
    placeholder.majorType = kMajorDefinition;
    placeholder.minorType = kPlaceholderDefinitionType;
    placeholder.typeNumber = kPlaceholderDefinitionType;
    placeholder.timeStamp = crt::time(nullptr);
    placeholder.ddId = pass.converted.definitionId;
    if (Add_dB_Entity(pass.controlBlock, &placeholder, MessageText(kMsgPlaceholder),
                      kTagPlaceholderAdd) != 0) {
        return;
    }
    char text[kReportTextSize];
    PrintMessage(text, kMsgPlaceholderDefinitionAdded, placeholder.ddId);
    ReportIndentedLine(text);
}

// The symbol's definition must exist as a definition. Only a missing one is replaced by a
// placeholder: an entity of another class under that ddId belongs to something else and
// is left alone.
bool CheckDefinitionExists(SymbolPass& pass) {
    const DdId definitionId = pass.converted.definitionId;
    const DefinitionLookup lookup =
        LookUpDefinition(pass.controlBlock, definitionId, kTagDefinitionLookup);
    const int result = lookup.result;
    if (IsStoreFailure(result)) {
        ReportStoreFailure(kMsgStoreFailedEntity, definitionId, result);
        return false;
    }
    if (result != -1 && lookup.majorType == kMajorDefinition) return result == 0;
    char text[kReportTextSize];
    PrintMessage(text, kMsgSymbolDefinitionMissing, definitionId,
                 static_cast<int>(pass.header.recIndex));
    ReportError(text);
    if (VerifyRun.repairSwitches[kRepairPlaceholderDefinition] != 0 && result == -1) {
        AddPlaceholderDefinition(pass);
    }
    return true;
}

}  // namespace

bool CheckSymbolDiagramRelationship(SymbolPass& pass) {
    const EntityRecord& symbol = pass.converted;
    const Probe probe =
        ProbeRelationship(pass, kRelSymbolToDiagram, pass.diagramId, kTagDiagramProbe);
    if (probe != Probe::kMissing) return probe == Probe::kSound;
    char text[kReportTextSize];
    FormatMessage(text, kReportTextSize - 1, kMsgSymbolNotOnDiagram, symbol.ddId,
                  static_cast<int>(symbol.minorType), symbol.name, pass.diagramId);
    ReportError(text);
    if (VerifyRun.repairSwitches[kRepairSymbolDiagramRel] != 0 &&
        ReplaceRelationship(pass, pass.diagramId, kRelSymbolToDiagram, kTagDiagramDelete,
                            kTagDiagramAdd)) {
        ReportPair(kMsgSymbolDiagramRelAdded, symbol.ddId, pass.diagramId, true);
    }
    return true;
}

bool CheckSymbolDefinition(SymbolPass& pass) {
    const EntityRecord& symbol = pass.converted;
    const DdId definitionId = symbol.definitionId;
    if (definitionId == 0) return true;
    CheckDefinitionId(pass);
    if (!CheckDefinitionExists(pass)) return false;
    const Probe probe =
        ProbeRelationship(pass, kRelSymbolToDefinition, definitionId, kTagDefinitionProbe);
    if (probe != Probe::kMissing) return probe == Probe::kSound;
    ReportPair(kMsgSymbolDefinitionRelMissing, symbol.ddId, definitionId, false);
    if (VerifyRun.repairSwitches[kRepairSymbolDefinitionRel] != 0 &&
        ReplaceRelationship(pass, definitionId, kRelSymbolToDefinition, kTagDefinitionDelete,
                            kTagDefinitionAdd)) {
        ReportPair(kMsgSymbolDefinitionRelAdded, symbol.ddId, definitionId, true);
    }
    return true;
}
