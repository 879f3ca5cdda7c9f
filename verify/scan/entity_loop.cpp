/*
 * Walks the store's entities in one iteration and puts each through the common checks before the
 * check for its class. The current record, the memo text and the iteration mask live in the scan
 * state, where the called checks find them. Looking an entity up by identifier moves the
 * iteration, so it must be put back before the next entity is fetched. Each entity yields an
 * outcome that continues the loop or ends it, and that outcome selects the kind of closing. Every
 * way out of the loop passes through CloseScan, which closes the store.
 */
#include "verify/scan/entity_loop.h"

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_naming.h"
#include "frame/host/kivo_store.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/content/check_memo.h"
#include "verify/relationships/entities_seen.h"
#include "verify/relationships/entity_relationships.h"
#include "verify/report/report_lines.h"
#include "verify/run/store_failure.h"
#include "verify/run/verify_pass.h"
#include "verify/scan/entity_kinds.h"
#include "verify/scan/entity_progress.h"
#include "verify/scan/identity_range.h"
#include "verify/scan/known_types.h"
#include "verify/scan/scan_closing.h"
#include "verify/scan/scanned_entity.h"

namespace {


// Shared by the first, next, memo and reposition calls. The scan's closing declares the same value
// and passes it when it ends this iteration, so change both together.
constexpr int kTagIteration = 10003;
constexpr int kTagLookup = 10005;
constexpr int kReportLimit = 1283;

// kNext goes on to the next entity. kEndFull ends the loop but still lets the queued deletions be
// applied; kEndShort ends it with nothing deleted.
enum class EntityOutcome { kNext, kEndFull, kEndShort };

// Copies the key fields out of the shared record, so that messages and the reposition call do not
// depend on what later store calls do to that record.
ScannedEntity KeepEntity(const EntityRecord& record) {
    ScannedEntity entity{};
    CopyBounded(entity.name, sizeof entity.name, record.name);
    entity.majorType = record.majorType;
    entity.typeNumber = record.typeNumber;
    entity.minorType = record.minorType;
    entity.ddId = record.ddId;
    return entity;
}

// A record without a class or without a type is faulty; it gets no further check.
bool HasValidTypes(VerifyPass& pass, const ScannedEntity& entity) {
    char text[kReportLimit + 1];
    if (entity.majorType == 0) {
        FormatMessage(text, kReportLimit, kMsgMajorTypeZero, entity.ddId, entity.name, 0);
        ReportError(pass, text);
        return false;
    }
    // Only the low 16 bits count: 0x30000 gives 0 and is refused, while 0x30005 gives 5 and
    // passes.
    if ((entity.typeNumber & 0xFFFF) == 0) {
        FormatMessage(text, kReportLimit, kMsgTypeNumberZero, entity.ddId, entity.name,
                      entity.majorType, 0);
        ReportError(pass, text);
        return false;
    }
    return true;
}

void ReadMemo(VerifyPass& pass, ScanState& scan, ScannedEntity& entity) {
    // Filled before the read, so that a read that writes nothing does not leave the previous
    // entity's memo in the buffer.
    CopyBounded(scan.memoBuffer, sizeof scan.memoBuffer, MessageText(kMsgPlaceholder));
    entity.memoStatus = KIVODBIO_ReadEntityMemo(scan.controlBlock, scan.memoBuffer, kTagIteration);
    // A store failure concerns the whole pass, and CheckEntity ends the scan on it. Any other
    // non-zero status is a fault of this entity alone: it is reported, and the status kept in the
    // entity makes the class checks skip the memo.
    if (IsStoreFailure(entity.memoStatus)) {
        ReportStoreFailure(pass, kMsgStoreFailedMemo, entity.ddId, entity.memoStatus);
        return;
    }
    if (entity.memoStatus != 0) {
        char text[kReportTextSize];
        PrintMessage(text, kMsgMemoUnreadable, entity.ddId, entity.name,
                     lpGetMajorTypeName(entity.majorType),
                     lpGetMinorTypeName(entity.majorType, entity.minorType), entity.memoStatus);
        ReportError(pass, text);
        return;
    }
    // Ends the text inside the buffer even when the memo fills it completely; the checks that
    // follow read it as a string.
    scan.memoBuffer[sizeof scan.memoBuffer - 1] = '\0';
    CheckMemo(pass, scan.entityRecord, scan.memoBuffer, pass.repairSwitches[kRepairContent]);
}

// Also does the counting, so it must run exactly once per entity on both the known and the unknown
// path. Records that are skipped by flag or have faulty types never get here and are missing from
// entityCount.
void ShowProgress(ScanState& scan, const ScannedEntity& entity) {
    char status[kReportTextSize];
    wsprintfA(status, "%s (%d,%d,%d)", entity.name, entity.majorType, entity.minorType,
              static_cast<int>(entity.ddId));
    SetKivoStatline(status);
    ++scan.entityCount;
}

// The entity's description, as the identifier messages take it.
void DescribeEntity(char (&text)[kReportTextSize], Message<"%s %u %s %d %s %d"> message, const ScannedEntity& entity) {
    PrintMessage(text, message, entity.name, entity.ddId, lpGetMajorTypeName(entity.majorType),
                 entity.majorType, lpGetMinorTypeName(entity.majorType, entity.minorType),
                 entity.minorType);
}

// The text is made only to be reported: nearly every identifier is in range.
void CheckEntityId(VerifyPass& pass, const ScanState& scan, const ScannedEntity& entity) {
    if (IdInRange(pass, entity.ddId, scan.identityCounter)) return;
    char text[kReportTextSize];
    // The description has to be in the buffer first, because CheckIdRange repeats the test and
    // appends its reason to it.
    DescribeEntity(text, kMsgEntityIdRange, entity);
    if (CheckIdRange(pass, text, entity.ddId, scan.identityCounter) == 0) ReportError(pass, text);
}

void ReportRepositionFailure(VerifyPass& pass, const ScannedEntity& entity) {
    char described[kReportTextSize];
    wsprintfA(described, "\"%s\" id=%u %s %u %s %u", entity.name, entity.ddId,
              lpGetMajorTypeName(entity.majorType),
              static_cast<unsigned>(entity.majorType),
              lpGetMinorTypeName(entity.majorType, entity.typeNumber),
              static_cast<unsigned>(entity.typeNumber));
    char text[kReportTextSize];
    PrintMessage(text, kMsgRepositionFailed, described);
    ReportError(pass, text);
}

// A directory store must find the entity again by its identifier. The lookup moves the
// iteration, which is then put back on the entity. An entity that cannot be found ends the
// scan early and fails the pass; an iteration that cannot be put back ends the loop.
EntityOutcome LookUpById(VerifyPass& pass, ScanState& scan, const ScannedEntity& entity) {
    // For a named store the lookup is left out: the iteration stays where it is, and the entity is
    // not noted as seen here.
    if (scan.controlBlock->namedStore != 0) return EntityOutcome::kNext;
    EntityRecord found{};
    const int lookup = KIVODBIO_FirstEntityByID(scan.controlBlock, &found, entity.ddId, kTagLookup);
    if (IsStoreFailure(lookup)) {
        ReportStoreFailure(pass, kMsgStoreFailedEntity, entity.ddId, lookup);
        return EntityOutcome::kEndShort;
    }
    // A lookup that succeeds but delivers another entity also counts as missing, for example when
    // 500 was asked for and 501 came back.
    const bool missing = lookup != 0 || found.ddId != entity.ddId;
    if (missing) {
        char text[kReportTextSize];
        DescribeEntity(text, kMsgEntityNotFoundById, entity);
        ReportError(pass, text);
    } else {
        NoteEntitySeen(pass.entitiesSeen, entity.ddId);
    }
    // Ends the lookup on both the found and the missing path, before the iteration is put back.
    KIVODBIO_DoneEntityByID(scan.controlBlock, &found, entity.ddId, kTagLookup);
    const int reposition =
        KIVODBIO_RepositionEntity(scan.controlBlock, entity.name, entity.majorType,
                                  entity.typeNumber, &scan.iterationMask, entity.ddId,
                                  kTagIteration);
    if (IsStoreFailure(reposition)) {
        ReportStoreFailure(pass, kMsgStoreFailedEntity, entity.ddId, reposition);
        return EntityOutcome::kEndShort;
    }
    const bool repositioned = reposition == 0;
    // When the entity is missing and the iteration is lost as well, both are reported, but the
    // missing entity decides: the closing is short, not full.
    if (!repositioned) ReportRepositionFailure(pass, entity);
    if (missing) {
        // ScanEntities returns this value to its caller, so the scan counts as failed.
        scan.scanResult = 0;
        return EntityOutcome::kEndShort;
    }
    return repositioned ? EntityOutcome::kNext : EntityOutcome::kEndFull;
}

// An entity of a class or type that the metamodel does not know is counted, its identifier
// checked, and reported; nothing else is checked or repaired on it.
EntityOutcome CheckUnknownEntity(VerifyPass& pass, ScanState& scan, const ScannedEntity& entity) {
    ShowProgress(scan, entity);
    ++scan.unknownTypeCount;
    CheckEntityId(pass, scan, entity);
    char text[kReportTextSize];
    PrintMessage(text, kMsgEntityTypeUnknown, entity.ddId, entity.name,
                 lpGetMajorTypeName(entity.majorType),
                 lpGetMinorTypeName(entity.majorType, entity.minorType));
    ReportError(pass, text);
    // The lookup still runs for an unknown type, so that the entity is noted as seen and the
    // iteration stands on it again.
    return LookUpById(pass, scan, entity);
}

EntityOutcome CheckEntity(VerifyPass& pass, ScanState& scan) {
    const EntityRecord& record = scan.entityRecord;
    // A flagged record is passed over silently: it is neither counted nor reported.
    if ((record.flags & kEntityFlagSkip) != 0) return EntityOutcome::kNext;
    ScannedEntity entity = KeepEntity(record);
    if (!HasValidTypes(pass, entity)) return EntityOutcome::kNext;
    // Tested before ReadMemo, which hands the memo and the repair switch to CheckMemo; an entity
    // of unknown type must not get that far.
    if (!IsKnownEntityType(entity.majorType, entity.minorType)) {
        return CheckUnknownEntity(pass, scan, entity);
    }

    ReadMemo(pass, scan, entity);
    // ReadMemo returns nothing, so a store failure inside it shows only in the pass.
    if (StoreFailed(pass)) return EntityOutcome::kEndShort;
    ShowProgress(scan, entity);
    CheckEntityId(pass, scan, entity);
    const EntityOutcome outcome = LookUpById(pass, scan, entity);
    if (outcome != EntityOutcome::kNext) return outcome;
    if (pass.perEntityRelationshipCheck != 0) {
        CheckEntityRelationships(pass, entity.ddId, CollectEntityRelationships(pass, entity.ddId));
        if (StoreFailed(pass)) return EntityOutcome::kEndShort;
    }

    switch (entity.majorType) {
        case kMajorDiagram:
            // False means the iteration is no longer on this diagram, so no next entity can be
            // fetched. The closing is still full.
            if (!CheckDiagramEntity(pass, scan, entity)) {
                ReportRepositionFailure(pass, entity);
                return EntityOutcome::kEndFull;
            }
            break;
        case kMajorDefinition:
            CheckDefinitionEntity(pass, scan, entity);
            break;
        case kMajorSymbol:
            CheckSymbolEntity(pass, scan, entity);
            break;
        // Any other known class gets the common checks only. It is in entityCount but in none of
        // the three class counts.
        default:
            break;
    }
    // The class checks may have met a store failure without returning it, so the pass is asked
    // once more before the iteration goes on.
    return StoreFailed(pass) ? EntityOutcome::kEndShort : EntityOutcome::kNext;
}

}  // namespace

void ScanEachEntity(VerifyPass& pass, ScanState& scan) {
    KIVODBIO_FullMask(&scan.iterationMask, scan.typeMaskDiagrams, scan.typeMaskSymbols,
                      scan.typeMaskDefinitions);
    // A failure in an earlier step leaves nothing to iterate, but the store is open and CloseScan
    // has to close it.
    if (StoreFailed(pass)) {
        CloseScan(pass, scan, ScanClosing::kShort);
        return;
    }
    EntityOutcome outcome = EntityOutcome::kNext;
    EntityProgress progress;
    int status = KIVODBIO_FirstEntity(scan.controlBlock, &scan.entityRecord, "", 0, 0,
                                      &scan.iterationMask, kTagIteration);
    while (status == 0) {
        // Comes before the checks, so that an iteration that stands still or a request to quit
        // ends the loop before the record is counted or repaired.
        if (!TakeNextEntity(pass, progress, scan.entityRecord)) {
            outcome = EntityOutcome::kEndShort;
            break;
        }
        outcome = CheckEntity(pass, scan);
        // Leaving here keeps status at 0, so the test after the loop does not replace the outcome
        // that CheckEntity gave.
        if (outcome != EntityOutcome::kNext) break;
        status = KIVODBIO_NextEntity(scan.controlBlock, &scan.entityRecord, "", 0, 0,
                                     &scan.iterationMask, kTagIteration);
    }
    // A failed iteration is not its end: nothing queued in it is deleted.
    if (IsStoreFailure(status)) {
        ReportStoreFailure(pass, kMsgStoreFailedIteration, status);
        outcome = EntityOutcome::kEndShort;
    }
    // After a normal end the outcome is still kNext, which is closed in full just like kEndFull.
    CloseScan(pass, scan,
              outcome == EntityOutcome::kEndShort ? ScanClosing::kShort : ScanClosing::kFull);
}
