// The module's texts, taken by number from its string table (KivoXResGetLocalStringPtr).
// Each entry: our name for it, its number, the printf conversions that the code passes with
// it, in order, what a line of it does to the finding before it (MessageRole), and how it is
// reported (MessageSeverity). An entry with "" is a plain text: a heading, a piece appended to
// another text, or a text used as data (the separator, the log file name, the placeholder, the
// line end, a settings section).
//
// Argument conventions: ddIds and identity counters are DdId (unsigned 32-bit) -> %u; types,
// indices, counts, lengths and offsets are passed as int -> %d; texts -> %s.
// Every string table must give each number exactly these conversions, in this order: the
// module hands this catalogue to the string library, which refuses a table that does not
// (and a test checks both tables shipped). The formatting calls check their arguments against
// the conversions when they are compiled (message_arguments.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/host/kivo_strings.h"

// The conversions a message takes, as a value that can name a type: messages that take the
// same conversions have the same type, so a choice between them type-checks, and the
// formatting calls check their arguments against it when they are compiled.
template <std::size_t N>
struct MessageConversions {
    char text[N];
    consteval MessageConversions(const char (&conversions)[N]) {  // NOLINT: implicit by design
        for (std::size_t i = 0; i < N; ++i) text[i] = conversions[i];
    }
};

// A message of the string table: its number, typed by its conversions. It stands for its
// number wherever a number is wanted.
template <MessageConversions Conversions>
struct Message {
    int number;
    constexpr operator int() const { return number; }  // NOLINT: a message is its number
};

// What a line of a message does to the finding reported before it. A reader of the report
// pairs the lines into findings by it.
enum class MessageRole : std::uint8_t {
    kOther,         // a finding of its own, or a heading, count or detail
    kRepairDone,    // the finding before it was mended
    kRepairQueued,  // the finding before it is deleted when its phase ends
    kRepairFailed,  // the mending of the finding before it failed
    kQueueDone,     // a queued deletion was carried out (the arguments name the queued one)
    kQueueFailed,   // a queued deletion failed (the arguments name the queued one)
};

// How every line of a message is reported, where the message fixes it.
enum class MessageSeverity : std::uint8_t {
    kUnfixed,  // reported in several ways, or no line of its own (a piece of one, or data)
    kError,    // a counted error
    kWarning,  // a counted warning
    kLine,     // a line counted as neither: a heading, a count, a detail, what a repair did
};

// X(name, number, conversions, role, severity); role and severity name an enumerator of
// MessageRole and MessageSeverity without its "k".
#define KIVO_MESSAGE_LIST(X)                                                                      \
    /* Verification entry and report */                                                           \
    X(kMsgPathSeparator, 50922, "", Other, Unfixed)                                               \
    X(kMsgDirectoryMissing, 50923, "%s", Other, Error)                                            \
    X(kMsgPassWarnings, 50924, "%d %d", Other, Line)                                              \
    X(kMsgPassErrors, 50925, "%d %d", Other, Line)                                                \
    X(kMsgDefaultTitle, 50926, "", Other, Unfixed)                                                \
    X(kMsgTotalWarnings, 50927, "%d", Other, Line)                                                \
    X(kMsgTotalErrors, 50928, "%d", Other, Line)                                                  \
    X(kMsgVerifyDone, 50929, "", Other, Line)                                                     \
    X(kMsgVerifyLogName, 50930, "", Other, Unfixed)                                               \
    X(kMsgErrorLine, 51071, "%s", Other, Unfixed)                                                 \
    X(kMsgWarningLine, 51072, "%s", Other, Unfixed)                                               \
    X(kMsgPassHeader, 51073, "%s %s", Other, Line)                                                \
    X(kMsgPassFailed, 51074, "", Other, Line)                                                     \
    X(kMsgRepairSummary, 51075, "%d %d", Other, Unfixed)                                          \
    X(kMsgVerifySummary, 51076, "%d %d", Other, Unfixed)                                          \
    X(kMsgRepairFailed, 51077, "", Other, Line)                                                   \
    X(kMsgRepairDone, 51078, "", Other, Line)                                                     \
    X(kMsgVerifyFailed, 51079, "", Other, Line)                                                   \
    X(kMsgFinishedAt, 51080, "%s", Other, Line)                                                   \
    X(kMsgVerifySettingsSection, 53869, "", Other, Unfixed)                                       \
    /* Line end of the load-generation run log and statistics file */                             \
    X(kMsgLineEnd, 50931, "", Other, Unfixed)                                                     \
    /* Load-generation settings mended when read, for the run's header */                         \
    X(kMsgLoadGenSettingCorrected, 51150, "%s %s %d %d", Other, Unfixed)                          \
    X(kMsgLoadGenRangeSwapped, 51151, "%s %s %d %s %d", Other, Unfixed)                           \
    /* A load-generation start refused */                                                         \
    X(kMsgRunNameRefused, 51160, "%s", Other, Error)                                              \
    X(kMsgPoolsNotAllocated, 51161, "", Other, Error)                                             \
    /* Entity scan opening, identity limits, duplicate diagram names */                           \
    X(kMsgPlaceholder, 50943, "", Other, Unfixed)                                                 \
    X(kMsgIdZero, 50944, "%u", Other, Unfixed)                                                    \
    X(kMsgIdAboveCounter, 50945, "%u %u", Other, Unfixed)                                         \
    X(kMsgStoreOpened, 50947, "%s", Other, Line)                                                  \
    X(kMsgStoreNotOpened, 50948, "%s", Other, Error)                                              \
    X(kMsgIdentityCounters, 50949, "%u %u", Other, Line)                                          \
    X(kMsgIdentityCounterHigh, 50950, "%u", Other, Error)                                         \
    X(kMsgSecondCounterHigh, 50951, "%u", Other, Error)                                           \
    X(kMsgDuplicateDiagramNames, 51108, "%s %s %d", Other, Error)                                 \
    X(kMsgDiagramRenamed, 51121, "%s %s %s", RepairDone, Line)                                    \
    X(kMsgDiagramNotRenamed, 51122, "%s %s", RepairFailed, Error)                                 \
    /* Relationship phase and per-entity relationship check */                                    \
    X(kMsgRelationshipsHeading, 51043, "", Other, Line)                                           \
    X(kMsgRelStoreOpened, 51044, "%s", Other, Line)                                               \
    X(kMsgRelStoreNotOpened, 51045, "%s", Other, Error)                                           \
    X(kMsgRelTypeInvalid, 51047, "%d", Other, Error)                                              \
    X(kMsgRelFromEndMissing, 51048, "%u %u %d %s", Other, Error)                                  \
    X(kMsgRelToEndMissing, 51049, "%u %u %d %s", Other, Error)                                    \
    X(kMsgRelIdRange, 51050, "%u %u %d %s", Other, Error)                                         \
    X(kMsgRelQueued, 51052, "%u %u %d %s", RepairQueued, Line)                                    \
    X(kMsgRelRepairListFull, 51053, "", Other, Error)                                             \
    X(kMsgRelCount, 51054, "%d", Other, Line)                                                     \
    X(kMsgRelDeleting, 51055, "%d", Other, Line)                                                  \
    X(kMsgRelDeleted, 51056, "%u %u %d %s", QueueDone, Line)                                      \
    X(kMsgRelNotDeleted, 51057, "%u %u %d %s", QueueFailed, Error)                                \
    X(kMsgEntityRelationsFull, 51058, "%d %u", Other, Line)                                       \
    X(kMsgForwardRelMissing, 51059, "%d %u %u %d %s", Other, Error)                               \
    X(kMsgForwardRelRepeated, 51060, "%d %u %u %d %s", Other, Error)                              \
    X(kMsgForwardRelRewriting, 51061, "%u %u %d %s", RepairDone, Error)                           \
    X(kMsgForwardRelNotAdded, 51062, "%u %u %d %s", RepairFailed, Error)                          \
    X(kMsgReverseRelMissing, 51063, "%d %u %u %d %s", Other, Error)                               \
    X(kMsgReverseRelRepeated, 51064, "%d %u %u %d %s", Other, Error)                              \
    X(kMsgReverseRelRewriting, 51065, "%u %u %d %s", RepairDone, Error)                           \
    X(kMsgReverseRelNotAdded, 51066, "%u %u %d %s", RepairFailed, Error)                          \
    X(kMsgRelProgress, 51113, "%d", Other, Unfixed)                                               \
    /* Symbol diagnostics */                                                                      \
    X(kMsgSymbolDescription, 51093, "%s %s %u", Other, Unfixed)                                   \
    X(kMsgSymbolNotLocated, 51094, "%u", Other, Unfixed)                                          \
    X(kMsgTallyDiagram, 51095, "%u", Other, Line)                                                 \
    X(kMsgMoreValuesInFile, 51096, "%s %d %d", Other, Line)                                       \
    X(kMsgFewerValuesInFile, 51097, "%s %d %d", Other, Line)                                      \
    X(kMsgTypedSymbolBare, 51098, "%s", Other, Line)                                              \
    X(kMsgUntypedSymbolBare, 51099, "%s", Other, Line)                                            \
    X(kMsgDiagramPropertySummary, 51100, "%s %s %u %d", Other, Unfixed)                           \
    X(kMsgUnknownDiagramPropertySummary, 51101, "%u %d", Other, Error)                            \
    X(kMsgFewerInFileCount, 51102, "%d", Other, Unfixed)                                          \
    X(kMsgMoreInFileCount, 51103, "%d", Other, Unfixed)                                           \
    X(kMsgBareTypedCount, 51104, "%d", Other, Unfixed)                                            \
    X(kMsgBareTypedTail, 51105, "", Other, Unfixed)                                               \
    X(kMsgLostValuesTail, 51106, "", Other, Unfixed)                                              \
    X(kMsgSymbolsWithoutDiagram, 51107, "%d", Other, Error)                                       \
    /* Entity scan per-entity checks, placement, deletions, closing */                            \
    X(kMsgEntityIdRange, 50953, "%s %u %s %d %s %d", Other, Error)                                \
    X(kMsgEntityNotFoundById, 50954, "%s %u %s %d %s %d", Other, Error)                           \
    X(kMsgDiagramsHeading, 50955, "", Other, Line)                                                \
    X(kMsgMemoUnreadable, 50956, "%u %s %s %s %d", Other, Error)                                  \
    X(kMsgDiagramFile, 50957, "%s %u %s %s %d", Other, Line)                                      \
    X(kMsgDiagramNoFileName, 50958, "%u %s %s %d", Other, Error)                                  \
    X(kMsgDefinitionsHeading, 50959, "", Other, Line)                                             \
    X(kMsgMemoEmpty, 50960, "%u %s %s %d", Other, Warning)                                        \
    X(kMsgDefinitionTextFaulty, 50961, "%u %s %s %d", Other, Error)                               \
    X(kMsgSymbolsHeading, 50962, "", Other, Line)                                                 \
    X(kMsgSymbolWithoutDiagram, 50963, "%u %d %s", Other, Error)                                  \
    X(kMsgSymbolQueuedNoDiagram, 50964, "%u %s", RepairQueued, Line)                              \
    X(kMsgSymbolDeleteListFull, 50965, "", Other, Error)                                          \
    X(kMsgSymbolOnTwoDiagrams, 50966, "%u %d %s %u %u", Other, Error)                             \
    X(kMsgSymbolQueuedTwoDiagrams, 50967, "%u %s", RepairQueued, Line)                            \
    X(kMsgSymbolDeleteListFullTwoDiagrams, 50968, "", Other, Error)                               \
    X(kMsgDeletingSymbols, 50969, "%d", Other, Line)                                              \
    X(kMsgDeletingSymbol, 50970, "%u", Other, Line)                                               \
    X(kMsgEntityCounts, 50971, "%d %d %d %d %d", Other, Line)                                     \
    X(kMsgUnknownTypeCount, 51136, "%d", Other, Line)                                             \
    X(kMsgIdRangeSeen, 50972, "%u %u", Other, Line)                                               \
    X(kMsgRepositionFailed, 51109, "%s", Other, Error)                                            \
    X(kMsgMajorTypeZero, 51118, "%u %s %d", Other, Error)                                         \
    X(kMsgTypeNumberZero, 51119, "%u %s %d %d", Other, Error)                                     \
    X(kMsgEntityTypeUnknown, 51135, "%u %s %s %s", Other, Error)                                  \
    /* Memo, GUID and parent-name checks */                                                       \
    X(kMsgMemoNoOpening, 50932, "", Other, Unfixed)                                               \
    X(kMsgMemoNoClosing, 50933, "", Other, Unfixed)                                               \
    X(kMsgMemoNameTooLong, 50934, "", Other, Unfixed)                                             \
    X(kMsgMemoNoLineAfterName, 50935, "", Other, Unfixed)                                         \
    X(kMsgMemoBodyNoLine, 50936, "", Other, Unfixed)                                              \
    X(kMsgMemoTextBeyondLimit, 50937, "", Other, Unfixed)                                         \
    X(kMsgMemoOneDuplicate, 50938, "", Other, Unfixed)                                            \
    X(kMsgMemoSeveralDuplicates, 50939, "", Other, Unfixed)                                       \
    X(kMsgMemoFault, 50940, "%u %s %s %s %s", Other, Error)                                       \
    X(kMsgMemoRepaired, 50941, "%u", RepairDone, Line)                                            \
    X(kMsgMemoStructureMended, 51084, "", RepairDone, Unfixed)                                    \
    X(kMsgSharedMemoReference, 51081, "%u %u %d", Other, Error)                                   \
    X(kMsgSharedGuid, 51082, "%s %u %s", Other, Error)                                            \
    X(kMsgMissingGuid, 51083, "%s", Other, Error)                                                 \
    X(kMsgParentNameMissing, 51085, "%s %s %s", Other, Error)                                     \
    X(kMsgParentNameMissingTail, 51086, "", Other, Unfixed)                                       \
    /* Diagram file reader */                                                                     \
    X(kMsgRecordHeaderShort, 51035, "%d %d %d %d %d", Other, Error)                               \
    X(kMsgRecordPayloadShort, 51036, "%d %d %d %d %d", Other, Error)                              \
    X(kMsgRecordPayloadTooLong, 51034, "%d %d %d %d %d", Other, Error)                            \
    X(kMsgRecordBeingRead, 51037, "%d %x %d %x %d", Other, Error)                                 \
    X(kMsgRecordLength, 50942, "%d %d %d", Other, Error)                                          \
    /* Diagram symbol verification */                                                             \
    X(kMsgDiagramFileNotOpened, 50977, "%s", Other, Error)                                        \
    X(kMsgFirstLeadingRecord, 50978, "", Other, Error)                                            \
    X(kMsgSecondLeadingRecord, 50980, "", Other, Error)                                           \
    X(kMsgSymbolNotSymbolMajor, 51003, "%d", Other, Error)                                        \
    X(kMsgSymbolMinorOutOfRange, 51004, "%d", Other, Error)                                       \
    X(kMsgSymbolNumberTooHigh, 51005, "%d %d", Other, Error)                                      \
    X(kMsgReferenceTooHigh, 51006, "%d %d", Other, Error)                                         \
    X(kMsgSymbolWithoutId, 51007, "%s %s %d", Other, Error)                                       \
    X(kMsgSymbolIdRange, 51008, "%s %s %d", Other, Error)                                         \
    X(kMsgSymbolNotInStore, 51009, "%s %s %d %u %d", Other, Error)                                \
    X(kMsgSymbolTypeUnknownNotWritten, 51137, "%s %u %s %s", Other, Line)                         \
    X(kMsgSymbolMemoNotRead, 51010, "%s %s %d %u", Other, Error)                                  \
    X(kMsgSymbolEntityWritten, 51011, "%u %d", RepairDone, Line)                                  \
    X(kMsgSymbolNamesDiffer, 51012, "%s %s", Other, Error)                                        \
    X(kMsgSymbolNameReplaced, 51013, "%u %d", RepairDone, Line)                                   \
    X(kMsgSymbolNotOnDiagram, 51014, "%u %d %s %u", Other, Error)                                 \
    X(kMsgSymbolDiagramRelAdded, 51015, "%u %u", RepairDone, Line)                                \
    X(kMsgSymbolDefinitionIdRange, 51016, "%u %d %d %s", Other, Error)                            \
    X(kMsgSymbolDefinitionMissing, 51017, "%u %d", Other, Error)                                  \
    X(kMsgPlaceholderDefinitionAdded, 51018, "%u", RepairDone, Line)                              \
    X(kMsgSymbolDefinitionRelMissing, 51019, "%u %u", Other, Error)                               \
    X(kMsgSymbolDefinitionRelAdded, 51020, "%u %u", RepairDone, Line)                             \
    X(kMsgElementIndexTooHigh, 51023, "%d %d", Other, Error)                                      \
    X(kMsgElementDetailIndex, 51024, "%d %d %d %d %d %d", Other, Line)                            \
    X(kMsgElementDetailReference, 51025, "%d %d %d %d %d %d", Other, Line)                        \
    X(kMsgConnectionDetailIndex, 51027, "%d %d %d %d %d %d", Other, Line)                         \
    X(kMsgConnectionElementATooHigh, 51028, "%d %d", Other, Error)                                \
    X(kMsgConnectionDetailA, 51029, "%d %d %d %d %d %d", Other, Line)                             \
    X(kMsgConnectionSymbolTooHigh, 51030, "%d %d", Other, Error)                                  \
    X(kMsgConnectionDetailSymbol, 51031, "%d %d %d %d %d %d", Other, Line)                        \
    X(kMsgConnectionElementETooHigh, 51032, "%d %d", Other, Error)                                \
    X(kMsgConnectionDetailE, 51033, "%d %d %d %d %d %d", Other, Line)                             \
    X(kMsgSymbolMinorTypeDiffers, 51110, "%s %s %s", Other, Error)                                \
    X(kMsgSymbolMajorTypeDiffers, 51111, "%s %s %s", Other, Error)                                \
    X(kMsgStraySearchSkipped, 51112, "", Other, Error)                                            \
    X(kMsgRecordLengthOnce, 51120, "%d %d %d", Other, Line)                                       \
    /* Diagram connections and stray symbols */                                                   \
    X(kMsgConnectionKindUnknown, 51038, "%d", Other, Error)                                       \
    X(kMsgConnectionSymbol, 51039, "%d %d %d %s %u", Other, Line)                                 \
    X(kMsgConnectionRecord, 51026, "%d %d %d %d %d %d", Other, Line)                              \
    X(kMsgConnectionRelElsewhere, 51114, "%s %s %d %u %d %d %d", Other, Error)                    \
    X(kMsgConnectionRelDeleted, 51115, "", RepairDone, Line)                                      \
    X(kMsgConnectionRelNotDeleted, 51116, "", RepairFailed, Line)                                 \
    X(kMsgConnectionRelMissing, 51040, "%s %s %d %u %s %d %d %d", Other, Error)                   \
    X(kMsgConnectionRelAdded, 51042, "%s %s %d %u %u %d %s %d", RepairDone, Line)                 \
    X(kMsgConnectionWithoutSymbol, 51041, "%d %d %d %d %d %d", Other, Error)                      \
    X(kMsgStraySymbol, 51091, "%s", Other, Error)                                                 \
    X(kMsgStraySymbolQueued, 51092, "%s", RepairQueued, Line)                                     \
    /* Attribute and reference checks, duplicate keys */                                          \
    X(kMsgEmptyReference, 51087, "%s %s", Other, Error)                                           \
    X(kMsgReferenceFound, 51088, "%u %s %u %s", Other, Line)                                      \
    X(kMsgReferenceRepaired, 51089, "%u %s", RepairDone, Line)                                    \
    X(kMsgReferencesWritten, 51090, "%u", Other, Line)                                            \
    X(kMsgDuplicateKeyHeading, 51070, "", Other, Warning)                                         \
    X(kMsgDuplicateKeyEntry, 51068, "%s %u %s", Other, Line)                                      \
    /* Store failures, iterations that stop moving, repair passes, the host's quit */             \
    X(kMsgStoreFailedIteration, 51123, "%s", Other, Error)                                        \
    X(kMsgStoreFailedEntity, 51124, "%u %s", Other, Error)                                        \
    X(kMsgStoreFailedMemo, 51125, "%u %s", Other, Error)                                          \
    X(kMsgStoreFailedRelationships, 51126, "%u %s", Other, Error)                                 \
    X(kMsgStoreFailedRelationshipPhase, 51127, "%d %s", Other, Error)                             \
    X(kMsgStoreFailedCounters, 51128, "%s", Other, Error)                                         \
    X(kMsgStoreFailedChange, 51129, "%u %s", Other, Error)                                        \
    X(kMsgIterationStuck, 51130, "%u %s", Other, Error)                                           \
    X(kMsgRepairPassesCorrected, 51131, "%d %d", Other, Line)                                     \
    X(kMsgStoreFailedDiagramFile, 51132, "%s %s", Other, Error)                                   \
    X(kMsgRepairChangedNothing, 51133, "%d", Other, Line)                                         \
    X(kMsgVerificationStopped, 51134, "", Other, Error)

#define KIVO_MESSAGE_CONSTANT(name, number, conversions, role, severity) \
    inline constexpr Message<conversions> name{number};
KIVO_MESSAGE_LIST(KIVO_MESSAGE_CONSTANT)
#undef KIVO_MESSAGE_CONSTANT

// Messages 51100 and 51101 begin with this many characters, which are left off when the
// line is reported as an error.
inline constexpr int kDiagramSummaryPrefixLength = 13;

inline constexpr MessageFormat kMessageCatalog[] = {
#define KIVO_MESSAGE_ENTRY(name, number, conversions, role, severity) {#name, number, conversions},
    KIVO_MESSAGE_LIST(KIVO_MESSAGE_ENTRY)
#undef KIVO_MESSAGE_ENTRY
};

// What the catalogue says of a message besides its text.
struct MessageTraits {
    MessageRole role = MessageRole::kOther;
    MessageSeverity severity = MessageSeverity::kUnfixed;
};

// The traits of a message by its number; the defaults for a number not in the catalogue. (A
// number catalogued twice does not compile.)
constexpr MessageTraits MessageTraitsOf(int number) {
    switch (number) {
#define KIVO_MESSAGE_TRAITS(name, number, conversions, role, severity) \
    case number:                                                       \
        return {MessageRole::k##role, MessageSeverity::k##severity};
        KIVO_MESSAGE_LIST(KIVO_MESSAGE_TRAITS)
#undef KIVO_MESSAGE_TRAITS
        default:
            return {};
    }
}
