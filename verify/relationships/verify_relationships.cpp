#include "verify/relationships/verify_relationships.h"

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_naming.h"
#include "frame/host/kivo_store.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/relationships/entities_seen.h"
#include "verify/relationships/gathered_relationships.h"
#include "verify/report/report_lines.h"
#include "verify/run/store_failure.h"
#include "verify/run/verify_pass.h"
#include "verify/scan/identity_range.h"
#include "verify/scan/scan_state.h"

namespace {

constexpr int kTagOpen = 120;
constexpr int kTagFromEndExists = 121;
constexpr int kTagToEndExists = 122;
constexpr int kTagDelete = 123;
constexpr int kTagClose = 124;
constexpr int kTagRead = 337;
// The store's deletion takes type 0 for "any type".
constexpr int kAnyRelType = 0;

struct RelationshipRecord {
    DdId fromEnd;
    DdId toEnd;
    int relType;
};

bool HasValidType(VerifyPass& pass, const RelationshipRecord& rel) {
    if (rel.relType <= kHighestRelType) return true;
    char text[kReportTextSize];
    PrintMessage(text, kMsgRelTypeInvalid, rel.relType);
    ReportError(pass, text);
    return false;
}

// A store that fails to say whether the end exists is reported as such; the record then
// counts as sound, and the failure stops the phase before anything is queued from it. An
// end that the scan was handed, with nothing changed since, is not asked for again.
bool EndExists(VerifyPass& pass, ControlBlock* controlBlock, Message<"%u %u %d %s"> message,
               DdId end, DdId otherEnd, int relType, int tag) {
    if (EntitySeenUnchanged(pass, end)) return true;
    const int result = KIVODBIO_EntityExistsByID(controlBlock, end, tag);
    if (IsStoreFailure(result)) {
        ReportStoreFailure(pass, kMsgStoreFailedEntity, end, result);
        return true;
    }
    if (result != kStoreMissing) return true;
    char text[kReportTextSize];
    PrintMessage(text, message, end, otherEnd, relType, cGetRelationTypeName(relType));
    ReportError(pass, text);
    return false;
}

// The to-end is tested only when the from-end passed. The text, with the reason appended, is
// made only for a record that is reported: most records are sound.
bool EndsInRange(VerifyPass& pass, const RelationshipRecord& rel, std::uint32_t identityCounter) {
    if (IdInRange(pass, rel.fromEnd, identityCounter) &&
        IdInRange(pass, rel.toEnd, identityCounter)) {
        return true;
    }
    char text[kReportTextSize];
    PrintMessage(text, kMsgRelIdRange, rel.fromEnd, rel.toEnd, rel.relType,
                 cGetRelationTypeName(rel.relType));
    if (CheckIdRange(pass, text, rel.fromEnd, identityCounter) == 1) {
        CheckIdRange(pass, text, rel.toEnd, identityCounter);
    }
    ReportError(pass, text);
    return false;
}

// Every check runs, so that each fault of the record is reported.
bool IsSound(VerifyPass& pass, ControlBlock* controlBlock, const RelationshipRecord& rel,
             std::uint32_t identityCounter) {
    bool sound = HasValidType(pass, rel);
    sound &= EndExists(pass, controlBlock, kMsgRelFromEndMissing, rel.fromEnd, rel.toEnd,
                       rel.relType, kTagFromEndExists);
    if (StoreFailed(pass)) return true;
    sound &= EndExists(pass, controlBlock, kMsgRelToEndMissing, rel.toEnd, rel.fromEnd, rel.relType,
                       kTagToEndExists);
    if (StoreFailed(pass)) return true;
    sound &= EndsInRange(pass, rel, identityCounter);
    return sound;
}

void QueueForDeletion(VerifyPass& pass, const RelationshipRecord& rel) {
    char text[kReportTextSize];
    PrintMessage(text, kMsgRelQueued, rel.fromEnd, rel.toEnd, rel.relType,
                 cGetRelationTypeName(rel.relType));
    ReportIndentedLine(pass, text);
    RelRepairList& list = *pass.relRepairList;
    if (list.count >= RelRepairList::kCapacity) {
        ReportError(pass, MessageText(kMsgRelRepairListFull));
        return;
    }
    list.fromEnd[list.count] = rel.fromEnd;
    list.toEnd[list.count] = rel.toEnd;
    list.relType[list.count] = static_cast<std::uint16_t>(rel.relType);
    ++list.count;
}

// Counts the record, shows the count, checks the record and queues it when faulty.
void CheckRecord(VerifyPass& pass, ControlBlock* controlBlock, const RelationshipRecord& rel,
                 std::uint32_t identityCounter, int* count) {
    ++*count;
    char status[kReportTextSize];
    PrintMessage(status, kMsgRelProgress, *count);
    SetKivoStatline(status);
    if (!IsSound(pass, controlBlock, rel, identityCounter) &&
        pass.repairSwitches[kRepairDeleteFaultyRel] != 0) {
        QueueForDeletion(pass, rel);
    }
}

// Reads every record once; returns the number of records checked.
int CheckEveryRecord(VerifyPass& pass, ControlBlock* controlBlock, std::uint32_t identityCounter) {
    int count = 0;
    // A directory store keeps deleted records, marked, until it is reorganized; a named store's
    // walk delivers every record.
    const bool deletedDelivered = controlBlock->namedStore != 0;
    // The records the scan gathered, while nothing has changed since, are the ones a walk of
    // the store would deliver, in its order: the store is not walked again.
    const bool walkedGathered = WalkGatheredRecords(
        pass.gathered, deletedDelivered, [&](DdId fromEnd, DdId toEnd, std::uint16_t relType) {
            if (StoreFailed(pass) || EndPassIfHostQuits(pass)) return false;
            CheckRecord(pass, controlBlock, RelationshipRecord{fromEnd, toEnd, relType},
                        identityCounter, &count);
            return true;
        });
    if (walkedGathered) return count;

    DdId fromEnd = 0;
    DdId toEnd = 0;
    std::uint16_t relType = 0;
    int result = KIVODBIO_FirstRelationship(controlBlock, &toEnd, &relType, &fromEnd, 0, nullptr,
                                            kRelModeAll, kTagRead);
    for (; result == 0 && !StoreFailed(pass) && !EndPassIfHostQuits(pass);
         result = KIVODBIO_NextRelationship(controlBlock, &toEnd, &relType, &fromEnd, 0, nullptr,
                                            kRelModeAll, kTagRead)) {
        if (!deletedDelivered && controlBlock->recordMark != 0) continue;
        CheckRecord(pass, controlBlock, RelationshipRecord{fromEnd, toEnd, relType},
                    identityCounter, &count);
    }
    // A reading that failed has not reached the end: the records after it were not checked.
    if (IsStoreFailure(result)) {
        ReportStoreFailure(pass, kMsgStoreFailedRelationshipPhase, count, result);
    }
    KIVODBIO_DoneRelationship(controlBlock, &toEnd, &relType, &fromEnd, 0, nullptr, kRelModeAll,
                              kTagRead);
    return count;
}

void DeleteQueuedRecord(VerifyPass& pass, ControlBlock* controlBlock, const RelRepairList& list,
                        int i) {
    const int relType = list.relType[i];
    const int result = KIVODBIO_DeleteRelationship(controlBlock, list.fromEnd[i], list.toEnd[i],
                                                   relType, kTagDelete);
    char text[kReportTextSize];
    PrintMessage(text, result == 0 ? kMsgRelDeleted : kMsgRelNotDeleted, list.fromEnd[i],
                 list.toEnd[i], relType, cGetRelationTypeName(relType));
    if (result == 0) {
        ReportIndentedLine(pass, text);
    } else {
        ReportError(pass, text);
    }
}

// Each queued record is deleted by its own type, so that a sound relationship between the
// same two ends stays. Type 0 tells the store "any type", so the records of type 0 go last:
// a record of type 0 is faulty only through its ends, which every record between the same
// two ends shares, and by then the others queued between them are gone.
void DeleteQueuedRecords(VerifyPass& pass, ControlBlock* controlBlock) {
    const RelRepairList& list = *pass.relRepairList;
    if (pass.repairSwitches[kRepairDeleteFaultyRel] == 0 || list.count == 0) return;
    char text[kReportTextSize];
    PrintMessage(text, kMsgRelDeleting, list.count);
    ReportIndentedLine(pass, text);
    for (int i = 0; i < list.count; ++i) {
        if (list.relType[i] != kAnyRelType) DeleteQueuedRecord(pass, controlBlock, list, i);
    }
    for (int i = 0; i < list.count; ++i) {
        if (list.relType[i] == kAnyRelType) DeleteQueuedRecord(pass, controlBlock, list, i);
    }
}

}  // namespace

void VerifyRelationships(VerifyPass& pass, const char* repositoryPath) {
    char text[kReportTextSize];
    PrintMessage(text, kMsgRelationshipsHeading);
    ReportLine(pass, text);
    SetKivoStatline(text);

    char encyclopediaName[kEncyclopediaNameSize];
    encyclopediaName[0] = '\0';
    GetEncyName(encyclopediaName, sizeof encyclopediaName);
    encyclopediaName[sizeof encyclopediaName - 1] = '\0';

    if (Open_dB3_Databases(repositoryPath, 0, 0, kTagOpen) != 0) {
        PrintMessage(text, kMsgRelStoreNotOpened, encyclopediaName);
        ReportError(pass, text);
        SetKivoStatline("");
        return;
    }
    PrintMessage(text, kMsgRelStoreOpened, encyclopediaName);
    ReportLine(pass, text);
    // Read once the store is open, so that a store that cannot be opened is reported as
    // such; a counter that cannot be read would turn the identifier checks off.
    std::uint32_t identityCounter = 0;
    if (!ReadIdentityCounter(pass, repositoryPath, 0, &identityCounter)) {
        Close_dB3_Databases(kTagClose);
        SetKivoStatline("");
        return;
    }

    ControlBlock* controlBlock = KIVODBIO_GetControlBlock();
    pass.relRepairList->count = 0;
    const int count = CheckEveryRecord(pass, controlBlock, identityCounter);
    PrintMessage(text, kMsgRelCount, count);
    ReportLine(pass, text);
    DeleteQueuedRecords(pass, controlBlock);

    Close_dB3_Databases(kTagClose);
    SetKivoStatline("");
}
