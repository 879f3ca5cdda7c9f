/*
 * Checks that a diagram symbol is related in the store to its diagram and to its definition, and
 * adds what is missing when the repair switches allow it. Both public checks take the same path: a
 * probe answers sound, missing or failed, a missing relationship is reported, and the repair
 * deletes and adds. For the definition, the id range and the entity itself are checked before the
 * relationship. The work is done on symbolPass.converted, so the symbol record must have been
 * converted beforehand.
 */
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
#include "verify/run/verify_pass.h"
#include "verify/run/store_failure.h"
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

// Only kMissing leads to a report and a repair. The public checks turn kSound into true and
// kFailed into false.
enum class Probe { kSound, kMissing, kFailed };

// Whether the symbol has a relationship of relType to `expected`, as the first one that the
// store delivers. A failed read that still names the expected end ends the symbolPass.
Probe ProbeRelationship(VerifyPass& pass, const SymbolPass& symbolPass, int relType, DdId expected,
                        int tag) {
    // The gathered relationships are asked first unless the pass wants plain searches. A negative
    // count means that they cannot answer, and the store is searched instead. Only the first other
    // end counts: if the symbol is related to 40 and then 41 and 41 is expected, the answer is
    // kMissing.
    if (!pass.PlainSearches()) {
        DdId first = 0;
        const int found =
            CopyGatheredOtherEnds(pass.gathered, symbolPass.converted.ddId, relType, &first, 1);
        if (found >= 0) return found == 1 && first == expected ? Probe::kSound : Probe::kMissing;
    }
    RelTypeMask mask;
    SelectOneRelType(mask, relType);
    DdId otherEnd = 0;
    std::uint16_t foundType = 0;
    DdId keyEnd = symbolPass.converted.ddId;
    const int result = KIVODBIO_OneOfRelationship(symbolPass.controlBlock, &otherEnd, &foundType,
                                                  &keyEnd, 0, mask, kRelModeMasked, tag);
    if (IsStoreFailure(result)) {
        ReportStoreFailure(pass, kMsgStoreFailedRelationships, symbolPass.converted.ddId, result);
        return Probe::kFailed;
    }
    // The order of the two tests matters. A nonzero result other than -1 counts as missing while
    // otherEnd differs from the expected id, for example when it is still 0, and as failed only
    // when the expected id was delivered with it.
    if (result == -1 || otherEnd != expected) return Probe::kMissing;
    return result == 0 ? Probe::kSound : Probe::kFailed;
}

// Replaces whatever relationships the symbol has to `to` by one record of relType.
bool ReplaceRelationship(const SymbolPass& symbolPass, DdId to, int relType, int deleteTag,
                         int addTag) {
    // The result of the delete is not looked at, since there may be nothing to remove. Only the
    // add decides whether the repair is reported as done.
    KIVODBIO_DeleteRelationship(symbolPass.controlBlock, symbolPass.converted.ddId, to, 0,
                                deleteTag);
    return KIVODBIO_AddRelationship(symbolPass.controlBlock, symbolPass.converted.ddId, to, relType,
                                    0, addTag) == 0;
}

void ReportPair(VerifyPass& pass, Message<"%u %u"> message, DdId first, DdId second,
                bool indented) {
    char text[kReportTextSize];
    PrintMessage(text, message, first, second);
    if (indented) {
        ReportIndentedLine(pass, text);
    } else {
        ReportError(pass, text);
    }
}

// The definition's ddId against the identity counter. The text is made only to be reported.
void CheckDefinitionId(VerifyPass& pass, const SymbolPass& symbolPass) {
    const EntityRecord& symbol = symbolPass.converted;
    if (IdInRange(pass, symbol.definitionId, symbolPass.identityCounter)) return;
    char text[kReportTextSize];
    FormatMessage(text, kReportTextSize - 1, kMsgSymbolDefinitionIdRange, symbol.ddId,
                  static_cast<int>(symbol.majorType), static_cast<int>(symbol.minorType),
                  symbol.name);
    // CheckIdRange receives the finished text, and the error is reported here only when it returns
    // 0.
    if (CheckIdRange(pass, text, symbol.definitionId, symbolPass.identityCounter) == 0) {
        ReportError(pass, text);
    }
}

// A definition for the ddId that the symbol stands for, to be filled in by the user.
void AddPlaceholderDefinition(VerifyPass& pass, const SymbolPass& symbolPass) {
    EntityRecord placeholder;
    // Fields that are not set below, such as the name, must reach the store as zeros and not as
    // leftover stack contents.
    std::memset(&placeholder, 0, sizeof placeholder);
    placeholder.majorType = kMajorDefinition;
    placeholder.minorType = kPlaceholderDefinitionType;
    placeholder.typeNumber = kPlaceholderDefinitionType;
    placeholder.timeStamp = crt::time(nullptr);
    // The placeholder takes the very id that the symbol refers to, so the symbol needs no change
    // to point at it.
    placeholder.ddId = symbolPass.converted.definitionId;
    // A failed add leaves no line of its own; the missing definition has already been reported by
    // the caller.
    if (Add_dB_Entity(symbolPass.controlBlock, &placeholder, MessageText(kMsgPlaceholder),
                      kTagPlaceholderAdd) != 0) {
        return;
    }
    char text[kReportTextSize];
    PrintMessage(text, kMsgPlaceholderDefinitionAdded, placeholder.ddId);
    ReportIndentedLine(pass, text);
}

// The symbol's definition must exist as a definition. Only a missing one is replaced by a
// placeholder: an entity of another class under that ddId belongs to something else and
// is left alone.
bool CheckDefinitionExists(VerifyPass& pass, SymbolPass& symbolPass) {
    const DdId definitionId = symbolPass.converted.definitionId;
    const DefinitionLookup lookup =
        LookUpDefinition(pass, symbolPass.controlBlock, definitionId, kTagDefinitionLookup);
    const int result = lookup.result;
    if (IsStoreFailure(result)) {
        ReportStoreFailure(pass, kMsgStoreFailedEntity, definitionId, result);
        return false;
    }
    // A definition that was found ends the check here: result 0 is a success, and another result
    // ends the pass. What remains is either no entity at all (-1) or an entity of another class.
    // Both are reported, but only -1 can get a placeholder.
    if (result != -1 && lookup.majorType == kMajorDefinition) return result == 0;
    char text[kReportTextSize];
    PrintMessage(text, kMsgSymbolDefinitionMissing, definitionId,
                 static_cast<int>(symbolPass.header.recIndex));
    ReportError(pass, text);
    if (pass.repairSwitches[kRepairPlaceholderDefinition] != 0 && result == -1) {
        AddPlaceholderDefinition(pass, symbolPass);
    }
    // A missing definition does not end the pass, so the caller still goes on to the relationship.
    return true;
}

}  // namespace

bool CheckSymbolDiagramRelationship(VerifyPass& pass, SymbolPass& symbolPass) {
    const EntityRecord& symbol = symbolPass.converted;
    const Probe probe = ProbeRelationship(pass, symbolPass, kRelSymbolToDiagram,
                                          symbolPass.diagramId, kTagDiagramProbe);
    if (probe != Probe::kMissing) return probe == Probe::kSound;
    char text[kReportTextSize];
    FormatMessage(text, kReportTextSize - 1, kMsgSymbolNotOnDiagram, symbol.ddId,
                  static_cast<int>(symbol.minorType), symbol.name, symbolPass.diagramId);
    ReportError(pass, text);
    // The switch is tested first, so nothing in the store is touched while it is off. A repair
    // that fails still returns true: the error stands without the line that says the relationship
    // was added.
    if (pass.repairSwitches[kRepairSymbolDiagramRel] != 0 &&
        ReplaceRelationship(symbolPass, symbolPass.diagramId, kRelSymbolToDiagram,
                            kTagDiagramDelete, kTagDiagramAdd)) {
        ReportPair(pass, kMsgSymbolDiagramRelAdded, symbol.ddId, symbolPass.diagramId, true);
    }
    return true;
}

bool CheckSymbolDefinition(VerifyPass& pass, SymbolPass& symbolPass) {
    const EntityRecord& symbol = symbolPass.converted;
    const DdId definitionId = symbol.definitionId;
    if (definitionId == 0) return true;
    CheckDefinitionId(pass, symbolPass);
    // This has to come before the relationship is probed and repaired, so that a placeholder added
    // here is already in the store when the symbol is related to it.
    if (!CheckDefinitionExists(pass, symbolPass)) return false;
    const Probe probe = ProbeRelationship(pass, symbolPass, kRelSymbolToDefinition, definitionId,
                                          kTagDefinitionProbe);
    if (probe != Probe::kMissing) return probe == Probe::kSound;
    ReportPair(pass, kMsgSymbolDefinitionRelMissing, symbol.ddId, definitionId, false);
    if (pass.repairSwitches[kRepairSymbolDefinitionRel] != 0 &&
        ReplaceRelationship(symbolPass, definitionId, kRelSymbolToDefinition, kTagDefinitionDelete,
                            kTagDefinitionAdd)) {
        ReportPair(pass, kMsgSymbolDefinitionRelAdded, symbol.ddId, definitionId, true);
    }
    return true;
}
