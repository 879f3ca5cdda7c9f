/*
 * Maps a message number, with the finding's last text argument where needed, to the kind of fault
 * it reports and to a printable name. The table is the one source of kinds: FindingKindOfMessage
 * takes its first matching row, and AllFindingKinds lists the distinct kinds it points to.
 * FindingKindName asks the table first and falls back on the message catalogue, so it has an
 * answer even for messages that have no row.
 */
#include "cli/findings/finding_kinds.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "frame/host/kivo_strings.h"
#include "frame/messages.h"

namespace kivocli {

namespace {

using namespace kind;

// A message that reports a fault, and its kind. `reason`: for a memo's fault, the message whose
// text stands as its last argument (0: any).
struct MessageKind {
    int message;
    // Matched through the text of this message, not its number, as the finding carries the reason
    // in words.
    int reason;
    // The address stands for the kind's identity: the list of kinds drops repeats by comparing
    // these pointers.
    const FindingKind* kind;
};

// Order matters for kMsgMemoFault: its rows with a reason must precede the one with reason 0,
// which matches whatever text is given. Were that row first, an unclosed section would be reported
// as kMemoFault instead of kMemoSectionUnclosed. The rows also set the order of AllFindingKinds,
// and a message without a row here has no kind.
constexpr MessageKind kMessageKinds[] = {
    {kMsgDuplicateDiagramNames, 0, &kDuplicateDiagramName},
    {kMsgDiagramNotRenamed, 0, &kDiagramNotRenamed},
    {kMsgDirectoryMissing, 0, &kDirectoryMissing},
    {kMsgStoreNotOpened, 0, &kStoreNotOpened},
    {kMsgRelStoreNotOpened, 0, &kStoreNotOpened},
    {kMsgIdentityCounterHigh, 0, &kIdentityCounterHigh},
    {kMsgSecondCounterHigh, 0, &kIdentityCounterHigh},
    {kMsgEntityNotFoundById, 0, &kEntityNotFoundById},
    {kMsgMajorTypeZero, 0, &kEntityTypeZero},
    {kMsgTypeNumberZero, 0, &kEntityTypeZero},
    {kMsgEntityTypeUnknown, 0, &kUnknownEntityType},
    {kMsgEntityIdRange, 0, &kEntityIdOutOfRange},
    {kMsgDiagramNoFileName, 0, &kDiagramWithoutFileName},
    {kMsgMemoUnreadable, 0, &kMemoUnreadable},
    {kMsgMemoEmpty, 0, &kMemoEmpty},
    {kMsgDefinitionTextFaulty, 0, &kDefinitionTextFaulty},
    {kMsgMemoFault, kMsgMemoNoOpening, &kMemoSectionUnopened},
    {kMsgMemoFault, kMsgMemoNoClosing, &kMemoSectionUnclosed},
    {kMsgMemoFault, kMsgMemoNameTooLong, &kMemoSectionNameTooLong},
    {kMsgMemoFault, kMsgMemoNoLineAfterName, &kMemoLineBreakMissing},
    {kMsgMemoFault, kMsgMemoBodyNoLine, &kMemoLineBreakMissing},
    {kMsgMemoFault, kMsgMemoStructureMended, &kMemoLineBreakMissing},
    {kMsgMemoFault, kMsgMemoTextBeyondLimit, &kMemoTextBeyondLimit},
    {kMsgMemoFault, kMsgMemoOneDuplicate, &kMemoAttributeRepeated},
    {kMsgMemoFault, kMsgMemoSeveralDuplicates, &kMemoAttributeRepeated},
    {kMsgMemoFault, 0, &kMemoFault},
    {kMsgSharedMemoReference, 0, &kSharedMemo},
    {kMsgSharedGuid, 0, &kSharedGuid},
    {kMsgMissingGuid, 0, &kMissingGuid},
    {kMsgParentNameMissing, 0, &kMissingParentName},
    {kMsgEmptyReference, 0, &kEmptyReference},
    {kMsgDuplicateKeyHeading, 0, &kDuplicateKey},
    {kMsgSymbolWithoutDiagram, 0, &kSymbolWithoutDiagram},
    {kMsgSymbolOnTwoDiagrams, 0, &kSymbolOnTwoDiagrams},
    {kMsgSymbolDeleteListFull, 0, &kSymbolDeleteListFull},
    {kMsgSymbolDeleteListFullTwoDiagrams, 0, &kSymbolDeleteListFull},
    {kMsgSymbolsWithoutDiagram, 0, &kSymbolsWithoutDiagramFile},
    {kMsgDiagramPropertySummary, 0, &kSymbolPropertiesDiffer},
    {kMsgUnknownDiagramPropertySummary, 0, &kSymbolPropertiesDiffer},
    {kMsgDiagramFileNotOpened, 0, &kDiagramFileUnreadable},
    {kMsgFirstLeadingRecord, 0, &kDiagramFileUnreadable},
    {kMsgSecondLeadingRecord, 0, &kDiagramFileUnreadable},
    {kMsgRecordHeaderShort, 0, &kDiagramFileUnreadable},
    {kMsgRecordPayloadShort, 0, &kDiagramFileUnreadable},
    {kMsgRecordPayloadTooLong, 0, &kDiagramFileUnreadable},
    {kMsgRecordLength, 0, &kRecordLength},
    {kMsgSymbolNotSymbolMajor, 0, &kSymbolRecordType},
    {kMsgSymbolMinorOutOfRange, 0, &kSymbolRecordType},
    {kMsgSymbolNumberTooHigh, 0, &kSymbolNumberBeyondHighest},
    {kMsgReferenceTooHigh, 0, &kSymbolReferenceBeyondHighest},
    {kMsgElementIndexTooHigh, 0, &kElementIndexBeyondHighest},
    {kMsgConnectionElementATooHigh, 0, &kConnectionReferenceBeyondHighest},
    {kMsgConnectionSymbolTooHigh, 0, &kConnectionReferenceBeyondHighest},
    {kMsgConnectionElementETooHigh, 0, &kConnectionReferenceBeyondHighest},
    {kMsgSymbolWithoutId, 0, &kSymbolWithoutId},
    {kMsgSymbolIdRange, 0, &kSymbolIdOutOfRange},
    {kMsgSymbolDefinitionIdRange, 0, &kSymbolIdOutOfRange},
    {kMsgSymbolNotInStore, 0, &kSymbolNotInStore},
    {kMsgSymbolTypeUnknownNotWritten, 0, &kSymbolTypeUnknown},
    {kMsgSymbolMemoNotRead, 0, &kSymbolMemoUnreadable},
    {kMsgSymbolNamesDiffer, 0, &kSymbolNameDiffers},
    {kMsgSymbolMinorTypeDiffers, 0, &kSymbolTypeDiffers},
    {kMsgSymbolMajorTypeDiffers, 0, &kSymbolTypeDiffers},
    {kMsgSymbolNotOnDiagram, 0, &kSymbolNotOnDiagram},
    {kMsgSymbolDefinitionMissing, 0, &kSymbolDefinitionMissing},
    {kMsgSymbolDefinitionRelMissing, 0, &kSymbolDefinitionUnrelated},
    {kMsgStraySymbol, 0, &kStraySymbol},
    {kMsgStraySearchSkipped, 0, &kStraySearchSkipped},
    {kMsgConnectionKindUnknown, 0, &kUnknownConnectionKind},
    {kMsgConnectionRelElsewhere, 0, &kConnectionLeadsElsewhere},
    {kMsgConnectionRelMissing, 0, &kConnectionRelationshipMissing},
    {kMsgConnectionWithoutSymbol, 0, &kConnectionWithoutSymbol},
    {kMsgRelTypeInvalid, 0, &kRelationshipOfInvalidType},
    {kMsgRelFromEndMissing, 0, &kRelationshipFromMissingEntity},
    {kMsgRelToEndMissing, 0, &kRelationshipToMissingEntity},
    {kMsgRelIdRange, 0, &kRelationshipIdOutOfRange},
    {kMsgRelRepairListFull, 0, &kRelationshipRepairListFull},
    {kMsgEntityRelationsFull, 0, &kEntityRelationshipsFull},
    {kMsgForwardRelMissing, 0, &kOneSidedRelationship},
    {kMsgReverseRelMissing, 0, &kOneSidedRelationship},
    {kMsgForwardRelRepeated, 0, &kDoubledRelationship},
    {kMsgReverseRelRepeated, 0, &kDoubledRelationship},
    {kMsgForwardRelRewriting, 0, &kRelationshipRecordRewritten},
    {kMsgReverseRelRewriting, 0, &kRelationshipRecordRewritten},
    {kMsgForwardRelNotAdded, 0, &kRelationshipRecordNotAdded},
    {kMsgReverseRelNotAdded, 0, &kRelationshipRecordNotAdded},
    {kMsgStoreFailedIteration, 0, &kStoreFailure},
    {kMsgStoreFailedEntity, 0, &kStoreFailure},
    {kMsgStoreFailedMemo, 0, &kStoreFailure},
    {kMsgStoreFailedRelationships, 0, &kStoreFailure},
    {kMsgStoreFailedRelationshipPhase, 0, &kStoreFailure},
    {kMsgStoreFailedCounters, 0, &kStoreFailure},
    {kMsgStoreFailedChange, 0, &kStoreFailure},
    {kMsgStoreFailedDiagramFile, 0, &kStoreFailure},
    {kMsgIterationStuck, 0, &kStoreFailure},
    {kMsgRepositionFailed, 0, &kStoreFailure},
    {kMsgVerificationStopped, 0, &kVerificationStopped},
};

// The whole text must be equal: a reason with words added or cut does not match, and the fault
// then falls to the general row.
bool IsReasonOf(int reason, std::string_view lastText) {
    if (reason == 0) return true;
    // Without this, an empty argument could match a reason whose own text is empty.
    if (lastText.empty()) return false;
    const char* text = KivoXResGetLocalStringPtr(reason);
    return text != nullptr && lastText == text;
}

const char* CatalogueNameOf(int message) {
    for (const MessageFormat& entry : kMessageCatalog) {
        if (entry.number == message) return entry.name;
    }
    return nullptr;
}

// Each capital starts a new word, so kMsgMemoEmpty gives memo-empty, and a run of capitals is
// split letter by letter: kMsgABTest would give a-b-test. A name without the prefix is converted
// whole, so kOther would give k-other.
std::string WordsOfCatalogueName(std::string_view name) {
    if (name.rfind("kMsg", 0) == 0) name.remove_prefix(4);
    std::string words;
    for (const char c : name) {
        // The cast to unsigned char is needed because isupper and tolower are undefined for most
        // negative values, which a plain char can hold.
        if (std::isupper(static_cast<unsigned char>(c)) != 0) {
            if (!words.empty()) words += '-';
            words += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else {
            words += c;
        }
    }
    return words;
}

// Every kind of the table once, in its order. Made at the first call, not at compile time:
// whether two kinds are the same object is no constant expression in every build.
const std::vector<const FindingKind*>& KindsOfTheTable() {
    static const std::vector<const FindingKind*> kinds = [] {
        std::vector<const FindingKind*> once;
        for (const MessageKind& row : kMessageKinds) {
            // The fourth and fifth rows both point to kStoreNotOpened, so the list gets it once
            // and goes on with kIdentityCounterHigh. The search is by address: two separate kinds
            // with equal names would both be kept.
            if (std::find(once.begin(), once.end(), row.kind) == once.end()) {
                once.push_back(row.kind);
            }
        }
        return once;
    }();
    return kinds;
}

}  // namespace

// For kMsgMemoFault with the text of kMsgMemoNoClosing, the kMsgMemoNoOpening row fails on its
// text and the next gives kMemoSectionUnclosed; with an empty text the search runs on to
// kMemoFault. Null means that no row fits the message.
const FindingKind* FindingKindOfMessage(int message, std::string_view lastText) {
    for (const MessageKind& row : kMessageKinds) {
        if (row.message == message && IsReasonOf(row.reason, lastText)) return row.kind;
    }
    return nullptr;
}

// The span looks into a list that lives until the program ends, so a caller may hold on to it.
std::span<const FindingKind* const> AllFindingKinds() {
    return KindsOfTheTable();
}

// A kind's own name wins. A message without a kind is named after its catalogue entry, so renaming
// that entry changes the result.
std::string FindingKindName(int message, std::string_view lastText) {
    if (const FindingKind* kind = FindingKindOfMessage(message, lastText)) return kind->name;
    if (message == 0) return "unnumbered";
    const char* name = CatalogueNameOf(message);
    return name != nullptr ? WordsOfCatalogueName(name) : "unknown-message";
}

}  // namespace kivocli
