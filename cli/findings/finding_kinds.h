// The kinds of fault a verification finds, one name for each: the name a finding carries
// (kivo verify --findings) and the name of the generator's fault of that kind (kivo generate
// --damage), with whether the repair can mend a finding of the kind. A kind may be reported by
// several messages (a relationship without its counterpart record, seen from either end), and
// the generator may put one kind into several targets (a GUID missing from a diagram or from a
// definition).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kivocli {

struct FindingKind {
    const char* name;
    // Whether kivo verify --repair has a mending act for a finding of this kind (a finding may
    // still stay when the act fails or its target cannot take it).
    bool repairable;
};

namespace kind {

// Diagrams and the scan's opening
inline constexpr FindingKind kDuplicateDiagramName{"duplicate-diagram-name", true};
inline constexpr FindingKind kDiagramNotRenamed{"diagram-not-renamed", false};
inline constexpr FindingKind kDirectoryMissing{"directory-missing", false};
inline constexpr FindingKind kStoreNotOpened{"store-not-opened", false};
inline constexpr FindingKind kIdentityCounterHigh{"identity-counter-high", false};
inline constexpr FindingKind kEntityNotFoundById{"entity-not-found-by-id", false};
inline constexpr FindingKind kEntityTypeZero{"entity-type-zero", false};
inline constexpr FindingKind kUnknownEntityType{"unknown-entity-type", false};
inline constexpr FindingKind kEntityIdOutOfRange{"entity-id-out-of-range", false};
inline constexpr FindingKind kDiagramWithoutFileName{"diagram-without-file-name", false};
// Memos and attributes
inline constexpr FindingKind kMemoUnreadable{"memo-unreadable", false};
inline constexpr FindingKind kMemoEmpty{"memo-empty", false};
inline constexpr FindingKind kDefinitionTextFaulty{"definition-text-faulty", false};
inline constexpr FindingKind kMemoFault{"memo-fault", false};
inline constexpr FindingKind kMemoSectionUnopened{"memo-section-unopened", false};
inline constexpr FindingKind kMemoSectionUnclosed{"memo-section-unclosed", false};
inline constexpr FindingKind kMemoSectionNameTooLong{"memo-section-name-too-long", false};
inline constexpr FindingKind kMemoLineBreakMissing{"memo-line-break-missing", true};
inline constexpr FindingKind kMemoTextBeyondLimit{"memo-too-long", false};
inline constexpr FindingKind kMemoAttributeRepeated{"memo-attribute-repeated", true};
inline constexpr FindingKind kSharedMemo{"shared-memo", false};
inline constexpr FindingKind kSharedGuid{"shared-guid", false};
inline constexpr FindingKind kMissingGuid{"missing-guid", false};
inline constexpr FindingKind kMissingParentName{"missing-parent-name", false};
// Filled only under the host's reference-repair switch, which is off unless a host sets it.
inline constexpr FindingKind kEmptyReference{"empty-reference", false};
inline constexpr FindingKind kDuplicateKey{"duplicate-key", false};
// Symbols and their placement
inline constexpr FindingKind kSymbolWithoutDiagram{"symbol-without-diagram", true};
inline constexpr FindingKind kSymbolOnTwoDiagrams{"symbol-on-two-diagrams", true};
inline constexpr FindingKind kSymbolDeleteListFull{"symbol-delete-list-full", false};
inline constexpr FindingKind kSymbolsWithoutDiagramFile{"symbols-without-diagram-file", false};
inline constexpr FindingKind kSymbolPropertiesDiffer{"symbol-properties-differ", false};
// Diagram files
inline constexpr FindingKind kDiagramFileUnreadable{"diagram-file-unreadable", false};
inline constexpr FindingKind kRecordLength{"record-length", false};
inline constexpr FindingKind kSymbolRecordType{"symbol-record-type", false};
inline constexpr FindingKind kSymbolNumberBeyondHighest{"symbol-number-beyond-highest", false};
inline constexpr FindingKind kSymbolReferenceBeyondHighest{"symbol-reference-beyond-highest",
                                                           false};
inline constexpr FindingKind kElementIndexBeyondHighest{"element-index-beyond-highest", false};
inline constexpr FindingKind kConnectionReferenceBeyondHighest{
    "connection-reference-beyond-highest", false};
inline constexpr FindingKind kSymbolWithoutId{"symbol-without-id", false};
inline constexpr FindingKind kSymbolIdOutOfRange{"symbol-id-out-of-range", false};
inline constexpr FindingKind kSymbolNotInStore{"symbol-not-in-store", true};
inline constexpr FindingKind kSymbolTypeUnknown{"symbol-type-unknown", false};
inline constexpr FindingKind kSymbolMemoUnreadable{"symbol-memo-unreadable", false};
inline constexpr FindingKind kSymbolNameDiffers{"symbol-name-differs", true};
inline constexpr FindingKind kSymbolTypeDiffers{"symbol-type-differs", false};
inline constexpr FindingKind kSymbolNotOnDiagram{"symbol-not-on-diagram", true};
inline constexpr FindingKind kSymbolDefinitionMissing{"symbol-definition-missing", true};
inline constexpr FindingKind kSymbolDefinitionUnrelated{"symbol-definition-unrelated", true};
inline constexpr FindingKind kStraySymbol{"stray-symbol", true};
inline constexpr FindingKind kStraySearchSkipped{"stray-search-skipped", false};
inline constexpr FindingKind kUnknownConnectionKind{"unknown-connection-kind", false};
inline constexpr FindingKind kConnectionLeadsElsewhere{"connection-leads-elsewhere", true};
inline constexpr FindingKind kConnectionRelationshipMissing{"connection-relationship-missing",
                                                            true};
inline constexpr FindingKind kConnectionWithoutSymbol{"connection-without-symbol", false};
// Relationships
inline constexpr FindingKind kRelationshipOfInvalidType{"relationship-of-invalid-type", true};
inline constexpr FindingKind kRelationshipFromMissingEntity{"relationship-from-missing-entity",
                                                            true};
inline constexpr FindingKind kRelationshipToMissingEntity{"relationship-to-missing-entity", true};
inline constexpr FindingKind kRelationshipIdOutOfRange{"relationship-id-out-of-range", true};
inline constexpr FindingKind kRelationshipRepairListFull{"relationship-repair-list-full", false};
inline constexpr FindingKind kEntityRelationshipsFull{"entity-relationships-full", false};
inline constexpr FindingKind kOneSidedRelationship{"one-sided-relationship", true};
inline constexpr FindingKind kDoubledRelationship{"doubled-relationship", true};
inline constexpr FindingKind kRelationshipRecordRewritten{"relationship-record-rewritten", true};
inline constexpr FindingKind kRelationshipRecordNotAdded{"relationship-record-not-added", false};
// The store and the host (no faults of the encyclopedia's content: the pass fails on them)
inline constexpr FindingKind kStoreFailure{"store-failure", false};
inline constexpr FindingKind kVerificationStopped{"verification-stopped", false};

}  // namespace kind

// The kind of a line formatted from `message`. `lastText` is its last text argument, which for
// a memo's fault is the text of the message that says what is wrong (checked against the string
// table in use). Null for a message that reports no fault (a heading, a count, a detail).
const FindingKind* FindingKindOfMessage(int message, std::string_view lastText);

// Every kind a finding can carry, each once, in the order of the table.
std::span<const FindingKind* const> AllFindingKinds();

// The kind's name for a line of any message: the kind of the fault it reports, else the
// message's catalogue name in lower-case words joined by '-' ("kMsgPassHeader" is
// "pass-header"); "unnumbered" for a line of no catalogued message, "unknown-message" for a
// number not in the catalogue.
std::string FindingKindName(int message, std::string_view lastText);

}  // namespace kivocli
