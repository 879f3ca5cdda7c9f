// The module's texts, taken by number from its string table (KivoXResGetLocalStringPtr).
// Each entry: our name for it, its number, and the printf conversions that the code passes
// with it, in order. An entry with "" is a plain text: a heading, a piece appended to another
// text, or a text used as data (the separator, the log file name, the placeholder, the line
// end, a settings section).
//
// Argument conventions: ddIds and identity counters are DdId (unsigned 32-bit) -> %u; types,
// indices, counts, lengths and offsets are passed as int -> %d; texts -> %s.
// Every string table must give each number exactly these conversions, in this order: the
// module hands this catalogue to the string library, which refuses a table that does not
// (and a test checks both tables shipped). The formatting calls check their arguments against
// the conversions when they are compiled (message_arguments.h).
#pragma once

#include <cstddef>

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

// X(name, number, conversions)
#define KIVO_MESSAGE_LIST(X)                                                          \
    /* Verification entry and report */                                              \
    X(kMsgPathSeparator, 50922, "")                                                   \
    X(kMsgDirectoryMissing, 50923, "%s")                                              \
    X(kMsgPassWarnings, 50924, "%d %d")                                               \
    X(kMsgPassErrors, 50925, "%d %d")                                                 \
    X(kMsgDefaultTitle, 50926, "")                                                    \
    X(kMsgTotalWarnings, 50927, "%d")                                                 \
    X(kMsgTotalErrors, 50928, "%d")                                                   \
    X(kMsgVerifyDone, 50929, "")                                                      \
    X(kMsgVerifyLogName, 50930, "")                                                   \
    X(kMsgErrorLine, 51071, "%s")                                                     \
    X(kMsgWarningLine, 51072, "%s")                                                   \
    X(kMsgPassHeader, 51073, "%s %s")                                                 \
    X(kMsgPassFailed, 51074, "")                                                      \
    X(kMsgRepairSummary, 51075, "%d %d")                                              \
    X(kMsgVerifySummary, 51076, "%d %d")                                              \
    X(kMsgRepairFailed, 51077, "")                                                    \
    X(kMsgRepairDone, 51078, "")                                                      \
    X(kMsgVerifyFailed, 51079, "")                                                    \
    X(kMsgFinishedAt, 51080, "%s")                                                    \
    X(kMsgVerifySettingsSection, 53869, "")                                           \
    /* Line end of the load-generation run log and statistics file */                 \
    X(kMsgLineEnd, 50931, "")                                                         \
    /* Load-generation settings mended when read, for the run's header */             \
    X(kMsgLoadGenSettingCorrected, 51150, "%s %s %d %d")                              \
    X(kMsgLoadGenRangeSwapped, 51151, "%s %s %d %s %d")                               \
    /* A load-generation start refused */                                             \
    X(kMsgRunNameRefused, 51160, "%s")                                                \
    X(kMsgPoolsNotAllocated, 51161, "")                                               \
    /* Entity scan opening, identity limits, duplicate diagram names */               \
    X(kMsgPlaceholder, 50943, "")                                                     \
    X(kMsgIdZero, 50944, "%u")                                                        \
    X(kMsgIdAboveCounter, 50945, "%u %u")                                             \
    X(kMsgStoreOpened, 50947, "%s")                                                   \
    X(kMsgStoreNotOpened, 50948, "%s")                                                \
    X(kMsgIdentityCounters, 50949, "%u %u")                                           \
    X(kMsgIdentityCounterHigh, 50950, "%u")                                           \
    X(kMsgSecondCounterHigh, 50951, "%u")                                             \
    X(kMsgDuplicateDiagramNames, 51108, "%s %s %d")                                   \
    X(kMsgDiagramRenamed, 51121, "%s %s %s")                                          \
    X(kMsgDiagramNotRenamed, 51122, "%s %s")                                          \
    /* Relationship phase and per-entity relationship check */                        \
    X(kMsgRelationshipsHeading, 51043, "")                                            \
    X(kMsgRelStoreOpened, 51044, "%s")                                                \
    X(kMsgRelStoreNotOpened, 51045, "%s")                                             \
    X(kMsgRelTypeInvalid, 51047, "%d")                                                \
    X(kMsgRelFromEndMissing, 51048, "%u %u %d %s")                                    \
    X(kMsgRelToEndMissing, 51049, "%u %u %d %s")                                      \
    X(kMsgRelIdRange, 51050, "%u %u %d %s")                                           \
    X(kMsgRelQueued, 51052, "%u %u %d %s")                                            \
    X(kMsgRelRepairListFull, 51053, "")                                               \
    X(kMsgRelCount, 51054, "%d")                                                      \
    X(kMsgRelDeleting, 51055, "%d")                                                   \
    X(kMsgRelDeleted, 51056, "%u %u %d %s")                                           \
    X(kMsgRelNotDeleted, 51057, "%u %u %d %s")                                        \
    X(kMsgEntityRelationsFull, 51058, "%d %u")                                        \
    X(kMsgForwardRelMissing, 51059, "%d %u %u %d %s")                                 \
    X(kMsgForwardRelRepeated, 51060, "%d %u %u %d %s")                                \
    X(kMsgForwardRelRewriting, 51061, "%u %u %d %s")                                  \
    X(kMsgForwardRelNotAdded, 51062, "%u %u %d %s")                                   \
    X(kMsgReverseRelMissing, 51063, "%d %u %u %d %s")                                 \
    X(kMsgReverseRelRepeated, 51064, "%d %u %u %d %s")                                \
    X(kMsgReverseRelRewriting, 51065, "%u %u %d %s")                                  \
    X(kMsgReverseRelNotAdded, 51066, "%u %u %d %s")                                   \
    X(kMsgRelProgress, 51113, "%d")                                                   \
    /* Symbol diagnostics */                                                          \
    X(kMsgSymbolDescription, 51093, "%s %s %u")                                       \
    X(kMsgSymbolNotLocated, 51094, "%u")                                              \
    X(kMsgTallyDiagram, 51095, "%u")                                                  \
    X(kMsgMoreValuesInFile, 51096, "%s %d %d")                                        \
    X(kMsgFewerValuesInFile, 51097, "%s %d %d")                                       \
    X(kMsgTypedSymbolBare, 51098, "%s")                                               \
    X(kMsgUntypedSymbolBare, 51099, "%s")                                             \
    X(kMsgDiagramPropertySummary, 51100, "%s %s %u %d")                               \
    X(kMsgUnknownDiagramPropertySummary, 51101, "%u %d")                              \
    X(kMsgFewerInFileCount, 51102, "%d")                                              \
    X(kMsgMoreInFileCount, 51103, "%d")                                               \
    X(kMsgBareTypedCount, 51104, "%d")                                                \
    X(kMsgBareTypedTail, 51105, "")                                                   \
    X(kMsgLostValuesTail, 51106, "")                                                  \
    X(kMsgSymbolsWithoutDiagram, 51107, "%d")                                         \
    /* Entity scan per-entity checks, placement, deletions, closing */                \
    X(kMsgEntityIdRange, 50953, "%s %u %s %d %s %d")                                  \
    X(kMsgEntityNotFoundById, 50954, "%s %u %s %d %s %d")                             \
    X(kMsgDiagramsHeading, 50955, "")                                                 \
    X(kMsgMemoUnreadable, 50956, "%u %s %s %s %d")                                    \
    X(kMsgDiagramFile, 50957, "%s %u %s %s %d")                                       \
    X(kMsgDiagramNoFileName, 50958, "%u %s %s %d")                                    \
    X(kMsgDefinitionsHeading, 50959, "")                                              \
    X(kMsgMemoEmpty, 50960, "%u %s %s %d")                                            \
    X(kMsgDefinitionTextFaulty, 50961, "%u %s %s %d")                                 \
    X(kMsgSymbolsHeading, 50962, "")                                                  \
    X(kMsgSymbolWithoutDiagram, 50963, "%u %d %s")                                    \
    X(kMsgSymbolQueuedNoDiagram, 50964, "%u %s")                                      \
    X(kMsgSymbolDeleteListFull, 50965, "")                                            \
    X(kMsgSymbolOnTwoDiagrams, 50966, "%u %d %s %u %u")                               \
    X(kMsgSymbolQueuedTwoDiagrams, 50967, "%u %s")                                    \
    X(kMsgSymbolDeleteListFullTwoDiagrams, 50968, "")                                 \
    X(kMsgDeletingSymbols, 50969, "%d")                                               \
    X(kMsgDeletingSymbol, 50970, "%u")                                                \
    X(kMsgEntityCounts, 50971, "%d %d %d %d %d")                                      \
    X(kMsgUnknownTypeCount, 51136, "%d")                                              \
    X(kMsgIdRangeSeen, 50972, "%u %u")                                                \
    X(kMsgRepositionFailed, 51109, "%s")                                              \
    X(kMsgMajorTypeZero, 51118, "%u %s %d")                                           \
    X(kMsgTypeNumberZero, 51119, "%u %s %d %d")                                       \
    X(kMsgEntityTypeUnknown, 51135, "%u %s %s %s")                                    \
    /* Memo, GUID and parent-name checks */                                           \
    X(kMsgMemoNoOpening, 50932, "")                                                   \
    X(kMsgMemoNoClosing, 50933, "")                                                   \
    X(kMsgMemoNameTooLong, 50934, "")                                                 \
    X(kMsgMemoNoLineAfterName, 50935, "")                                             \
    X(kMsgMemoBodyNoLine, 50936, "")                                                  \
    X(kMsgMemoTextBeyondLimit, 50937, "")                                             \
    X(kMsgMemoOneDuplicate, 50938, "")                                                \
    X(kMsgMemoSeveralDuplicates, 50939, "")                                           \
    X(kMsgMemoFault, 50940, "%u %s %s %s %s")                                         \
    X(kMsgMemoRepaired, 50941, "%u")                                                  \
    X(kMsgMemoStructureMended, 51084, "")                                             \
    X(kMsgSharedMemoReference, 51081, "%u %u %d")                                     \
    X(kMsgSharedGuid, 51082, "%s %u %s")                                              \
    X(kMsgMissingGuid, 51083, "%s")                                                   \
    X(kMsgParentNameMissing, 51085, "%s %s %s")                                       \
    X(kMsgParentNameMissingTail, 51086, "")                                           \
    /* Diagram file reader */                                                         \
    X(kMsgRecordHeaderShort, 51035, "%d %d %d %d %d")                                 \
    X(kMsgRecordPayloadShort, 51036, "%d %d %d %d %d")                                \
    X(kMsgRecordPayloadTooLong, 51034, "%d %d %d %d %d")                              \
    X(kMsgRecordBeingRead, 51037, "%d %x %d %x %d")                                   \
    X(kMsgRecordLength, 50942, "%d %d %d")                                            \
    /* Diagram symbol verification */                                                 \
    X(kMsgDiagramFileNotOpened, 50977, "%s")                                          \
    X(kMsgFirstLeadingRecord, 50978, "")                                              \
    X(kMsgSecondLeadingRecord, 50980, "")                                             \
    X(kMsgSymbolNotSymbolMajor, 51003, "%d")                                          \
    X(kMsgSymbolMinorOutOfRange, 51004, "%d")                                         \
    X(kMsgSymbolNumberTooHigh, 51005, "%d %d")                                        \
    X(kMsgReferenceTooHigh, 51006, "%d %d")                                           \
    X(kMsgSymbolWithoutId, 51007, "%s %s %d")                                         \
    X(kMsgSymbolIdRange, 51008, "%s %s %d")                                           \
    X(kMsgSymbolNotInStore, 51009, "%s %s %d %u %d")                                  \
    X(kMsgSymbolTypeUnknownNotWritten, 51137, "%s %u %s %s")                          \
    X(kMsgSymbolMemoNotRead, 51010, "%s %s %d %u")                                    \
    X(kMsgSymbolEntityWritten, 51011, "%u %d")                                        \
    X(kMsgSymbolNamesDiffer, 51012, "%s %s")                                          \
    X(kMsgSymbolNameReplaced, 51013, "%u %d")                                         \
    X(kMsgSymbolNotOnDiagram, 51014, "%u %d %s %u")                                   \
    X(kMsgSymbolDiagramRelAdded, 51015, "%u %u")                                      \
    X(kMsgSymbolDefinitionIdRange, 51016, "%u %d %d %s")                              \
    X(kMsgSymbolDefinitionMissing, 51017, "%u %d")                                    \
    X(kMsgPlaceholderDefinitionAdded, 51018, "%u")                                    \
    X(kMsgSymbolDefinitionRelMissing, 51019, "%u %u")                                 \
    X(kMsgSymbolDefinitionRelAdded, 51020, "%u %u")                                   \
    X(kMsgElementIndexTooHigh, 51023, "%d %d")                                        \
    X(kMsgElementDetailIndex, 51024, "%d %d %d %d %d %d")                             \
    X(kMsgElementDetailReference, 51025, "%d %d %d %d %d %d")                         \
    X(kMsgConnectionDetailIndex, 51027, "%d %d %d %d %d %d")                          \
    X(kMsgConnectionElementATooHigh, 51028, "%d %d")                                  \
    X(kMsgConnectionDetailA, 51029, "%d %d %d %d %d %d")                              \
    X(kMsgConnectionSymbolTooHigh, 51030, "%d %d")                                    \
    X(kMsgConnectionDetailSymbol, 51031, "%d %d %d %d %d %d")                         \
    X(kMsgConnectionElementETooHigh, 51032, "%d %d")                                  \
    X(kMsgConnectionDetailE, 51033, "%d %d %d %d %d %d")                              \
    X(kMsgSymbolMinorTypeDiffers, 51110, "%s %s %s")                                  \
    X(kMsgSymbolMajorTypeDiffers, 51111, "%s %s %s")                                  \
    X(kMsgStraySearchSkipped, 51112, "")                                              \
    X(kMsgRecordLengthOnce, 51120, "%d %d %d")                                        \
    /* Diagram connections and stray symbols */                                       \
    X(kMsgConnectionKindUnknown, 51038, "%d")                                         \
    X(kMsgConnectionSymbol, 51039, "%d %d %d %s %u")                                  \
    X(kMsgConnectionRecord, 51026, "%d %d %d %d %d %d")                               \
    X(kMsgConnectionRelElsewhere, 51114, "%s %s %d %u %d %d %d")                      \
    X(kMsgConnectionRelDeleted, 51115, "")                                            \
    X(kMsgConnectionRelNotDeleted, 51116, "")                                         \
    X(kMsgConnectionRelMissing, 51040, "%s %s %d %u %s %d %d %d")                     \
    X(kMsgConnectionRelAdded, 51042, "%s %s %d %u %u %d %s %d")                       \
    X(kMsgConnectionWithoutSymbol, 51041, "%d %d %d %d %d %d")                        \
    X(kMsgStraySymbol, 51091, "%s")                                                   \
    X(kMsgStraySymbolQueued, 51092, "%s")                                             \
    /* Attribute and reference checks, duplicate keys */                              \
    X(kMsgEmptyReference, 51087, "%s %s")                                             \
    X(kMsgReferenceFound, 51088, "%u %s %u %s")                                       \
    X(kMsgReferenceRepaired, 51089, "%u %s")                                          \
    X(kMsgReferencesWritten, 51090, "%u")                                             \
    X(kMsgDuplicateKeyHeading, 51070, "")                                             \
    X(kMsgDuplicateKeyEntry, 51068, "%s %u %s")                                      \
    /* Store failures, iterations that stop moving, repair passes, the host's quit */  \
    X(kMsgStoreFailedIteration, 51123, "%s")                                          \
    X(kMsgStoreFailedEntity, 51124, "%u %s")                                          \
    X(kMsgStoreFailedMemo, 51125, "%u %s")                                            \
    X(kMsgStoreFailedRelationships, 51126, "%u %s")                                   \
    X(kMsgStoreFailedRelationshipPhase, 51127, "%d %s")                               \
    X(kMsgStoreFailedCounters, 51128, "%s")                                           \
    X(kMsgStoreFailedChange, 51129, "%u %s")                                          \
    X(kMsgIterationStuck, 51130, "%u %s")                                             \
    X(kMsgRepairPassesCorrected, 51131, "%d %d")                                      \
    X(kMsgStoreFailedDiagramFile, 51132, "%s %s")                                     \
    X(kMsgRepairChangedNothing, 51133, "%d")                                          \
    X(kMsgVerificationStopped, 51134, "")

#define KIVO_MESSAGE_CONSTANT(name, number, conversions) \
    inline constexpr Message<conversions> name{number};
KIVO_MESSAGE_LIST(KIVO_MESSAGE_CONSTANT)
#undef KIVO_MESSAGE_CONSTANT

// Messages 51100 and 51101 begin with this many characters, which are left off when the
// line is reported as an error.
inline constexpr int kDiagramSummaryPrefixLength = 13;

inline constexpr MessageFormat kMessageCatalog[] = {
#define KIVO_MESSAGE_ENTRY(name, number, conversions) {#name, number, conversions},
    KIVO_MESSAGE_LIST(KIVO_MESSAGE_ENTRY)
#undef KIVO_MESSAGE_ENTRY
};
