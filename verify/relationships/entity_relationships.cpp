/*
 * Checks that the relationships of an entity are stored once in each direction, and rewrites those
 * that are not when the repair switch is on. CollectEntityRelationships must run first, as it
 * fills the pass's entityRelations, and its return value is the count that
 * CheckEntityRelationships takes. For each entry the check counts the forward and the reverse
 * records with CountRelationships. Both collecting and counting try the records gathered in memory
 * and turn to the store when these cannot answer. A store failure ends the check early, because a
 * count cut short proves nothing.
 */
#include "verify/relationships/entity_relationships.h"

#include <utility>
#include <vector>

#include "frame/host/kivo_naming.h"
#include "frame/host/kivo_store.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/relationships/gathered_relationships.h"
#include "verify/relationships/relationship_counts.h"
#include "verify/relationships/relationship_mask.h"
#include "verify/report/report_lines.h"
#include "verify/run/verify_pass.h"
#include "verify/run/store_failure.h"

namespace {

constexpr int kTagCollect = 92;
constexpr int kTagCount = 96;
constexpr int kReportLimit = 1023;
// Counting never reads more records than one entity may have.
constexpr int kCountReadLimit = EntityRelations::kCapacity;

// The tags and messages of one direction of a relationship.
struct RecordSide {
    Message<"%d %u %u %d %s"> missingMessage;
    Message<"%d %u %u %d %s"> repeatedMessage;
    Message<"%u %u %d %s"> rewritingMessage;
    Message<"%u %u %d %s"> notAddedMessage;
    int deleteTag;
    int addTag;
};

// The two sides differ only in messages and tags, so one routine checks and repairs both
// directions.
constexpr RecordSide kForward{kMsgForwardRelMissing, kMsgForwardRelRepeated,
                              kMsgForwardRelRewriting, kMsgForwardRelNotAdded, 98, 99};
constexpr RecordSide kReverse{kMsgReverseRelMissing, kMsgReverseRelRepeated,
                              kMsgReverseRelRewriting, kMsgReverseRelNotAdded, 100, 101};

// Rewrites the records of (fromEnd, toEnd, relType) to exactly one. The replacement is
// added before the surplus is deleted, so a failed add leaves every record in place rather
// than fewer than before.
void RewriteRecords(VerifyPass& pass, const RecordSide& side, DdId fromEnd, DdId toEnd, int relType,
                    int count) {
    ControlBlock* controlBlock = KIVODBIO_GetControlBlock();
    const char* typeName = cGetRelationTypeName(relType);
    char text[kReportTextSize];
    PrintMessage(text, side.rewritingMessage, fromEnd, toEnd, relType, typeName);
    ReportError(pass, text);
    if (KIVODBIO_AddRelationship(controlBlock, fromEnd, toEnd, relType, 0, side.addTag) != 0) {
        PrintMessage(text, side.notAddedMessage, fromEnd, toEnd, relType, typeName);
        ReportError(pass, text);
        return;
    }
    // Deletes as many records as were counted before the add. With a count of 3 the add makes 4
    // and three deletions leave 1; with a count of 0 the added record is the only one and nothing
    // is deleted.
    for (int i = 0; i < count; ++i) {
        KIVODBIO_DeleteRelationship(controlBlock, fromEnd, toEnd, relType, side.deleteTag);
    }
}

void CheckRecordCount(VerifyPass& pass, const RecordSide& side, DdId fromEnd, DdId toEnd,
                      int relType) {
    const int count = CountRelationships(pass, fromEnd, toEnd, relType);
    // A failed reading may return 0 or too low a number. Without the second test it would be
    // reported as a missing record and, under the repair switch, rewritten.
    if (count == 1 || StoreFailed(pass)) return;
    char text[kReportTextSize];
    // Both messages take the same arguments, so one call serves them; the printed count is 0 for a
    // missing record and 2 or more for a repeated one.
    PrintMessage(text, count == 0 ? side.missingMessage : side.repeatedMessage, count, fromEnd,
                 toEnd, relType, cGetRelationTypeName(relType));
    ReportError(pass, text);
    if (pass.repairSwitches[kRepairHalfRelationship] != 0) {
        RewriteRecords(pass, side, fromEnd, toEnd, relType, count);
    }
}

void ReportRelationsFull(VerifyPass& pass, DdId ddId) {
    char text[kReportLimit + 1];
    FormatMessage(text, kReportLimit, kMsgEntityRelationsFull, EntityRelations::kCapacity, ddId);
    ReportIndentedLine(pass, text);
}

}  // namespace

int CollectEntityRelationships(VerifyPass& pass, DdId ddId) {
    EntityRelations& relations = *pass.entityRelations;
    if (!pass.PlainSearches()) {
        bool more = false;
        const int copied =
            CopyGatheredRecords(pass.gathered, ddId, relations.otherEnd, relations.relType,
                                EntityRelations::kCapacity, &more);
        // A negative result means that the gathered records cannot answer; 0 is a real answer, an
        // entity without relationships.
        if (copied >= 0) {
            if (more) ReportRelationsFull(pass, ddId);
            return copied;
        }
    }
    ControlBlock* controlBlock = KIVODBIO_GetControlBlock();
    RelTypeMask mask;
    SelectAllRelTypes(mask);
    // The store calls take the key by address, so they get a local copy and ddId stays intact for
    // the reports.
    DdId keyEnd = ddId;
    DdId otherEnd = 0;
    std::uint16_t relType = 0;
    int count = 0;
    int status = KIVODBIO_FirstRelationship(controlBlock, &otherEnd, &relType, &keyEnd, 0, mask,
                                            kRelModeMasked, kTagCollect);
    while (status == 0) {
        // Tested once a further record has been read but before it is written: exactly kCapacity
        // records fill the arrays without a report, and one more brings the report and ends the
        // loop.
        if (count >= EntityRelations::kCapacity) {
            ReportRelationsFull(pass, ddId);
            break;
        }
        relations.otherEnd[count] = otherEnd;
        relations.relType[count] = relType;
        ++count;
        status = KIVODBIO_NextRelationship(controlBlock, &otherEnd, &relType, &keyEnd, 0, mask,
                                           kRelModeMasked, kTagCollect);
    }
    // After the break for full arrays status is still 0, so this reports failures of the reading
    // alone.
    if (IsStoreFailure(status)) {
        ReportStoreFailure(pass, kMsgStoreFailedRelationships, ddId, status);
    }
    KIVODBIO_DoneRelationship(controlBlock, &otherEnd, &relType, &keyEnd, 0, mask,
                              kRelModeMasked, kTagCollect);
    return count;
}

int CountRelationships(VerifyPass& pass, DdId fromEnd, DdId toEnd, int relType) {
    if (!HasMaskEntry(relType)) return -1;
    const bool keepHubs = !pass.PlainSearches();
    if (keepHubs) {
        const int gathered =
            CountGatheredRecords(pass.gathered, fromEnd, toEnd, relType, kCountReadLimit);
        // The gathered records and then the kept hub lists are asked before the store. From
        // either, 0 is a valid count and only a negative number sends the search on.
        if (gathered >= 0) return gathered;
        const int kept =
            CountKeptRecords(pass.hubRecords, fromEnd, toEnd, relType, kCountReadLimit);
        if (kept >= 0) return kept;
    }
    ControlBlock* controlBlock = KIVODBIO_GetControlBlock();
    RelTypeMask mask;
    SelectOneRelType(mask, relType);
    DdId keyEnd = fromEnd;
    DdId otherEnd = 0;
    std::uint16_t type = 0;
    int count = 0;
    int read = 0;
    std::vector<DdId> otherEnds;
    int status = KIVODBIO_FirstRelationship(controlBlock, &otherEnd, &type, &keyEnd, 0, mask,
                                            kRelModeMasked, kTagCount);
    // Records come in ascending order of their other end: past toEnd none can follow.
    for (; status == 0 && otherEnd <= toEnd && read < kCountReadLimit; ++read) {
        // With toEnd 20 and other ends 5, 20, 20, 31 the loop counts 2 and stops at 31, having
        // read three records.
        if (otherEnd == toEnd) ++count;
        // Collected before the next call overwrites otherEnd, in case this turns out to be a hub
        // whose list is worth keeping.
        if (keepHubs) otherEnds.push_back(otherEnd);
        status = KIVODBIO_NextRelationship(controlBlock, &otherEnd, &type, &keyEnd, 0, mask,
                                           kRelModeMasked, kTagCount);
    }
    if (IsStoreFailure(status)) {
        ReportStoreFailure(pass, kMsgStoreFailedRelationships, fromEnd, status);
    }
    // A hub's records are read on to their end and kept. A failure past toEnd is no failure
    // of this count: the list is then not kept, and the next count reads the store again.
    if (keepHubs && status == 0 && read >= kHubRecordReads) {
        while (status == 0) {
            otherEnds.push_back(otherEnd);
            status = KIVODBIO_NextRelationship(controlBlock, &otherEnd, &type, &keyEnd, 0, mask,
                                               kRelModeMasked, kTagCount);
        }
        // Only kStoreMissing marks the regular end of the records. A list cut off by anything else
        // would give later counts that are too low.
        if (status == kStoreMissing) {
            KeepHubRecords(pass.hubRecords, fromEnd, relType, std::move(otherEnds));
        }
    }
    KIVODBIO_DoneRelationship(controlBlock, &otherEnd, &type, &keyEnd, 0, mask, kRelModeMasked,
                              kTagCount);
    return count;
}

int CheckEntityRelationships(VerifyPass& pass, DdId ddId, int count) {
    const EntityRelations& relations = *pass.entityRelations;
    // Keeps the index within the arrays even when the caller passes a larger count.
    if (count > EntityRelations::kCapacity) count = EntityRelations::kCapacity;
    // The entries were copied to memory beforehand, so records added or deleted by a repair do not
    // disturb this loop.
    for (int i = count - 1; i >= 0 && !StoreFailed(pass); --i) {
        const DdId otherEnd = relations.otherEnd[i];
        const int relType = relations.relType[i];
        // A type without a mask entry cannot be counted; the relationship phase reports
        // such records (and deletes them under its repair switch).
        if (!HasMaskEntry(relType)) continue;
        CheckRecordCount(pass, kForward, ddId, otherEnd, relType);
        if (StoreFailed(pass)) break;
        // The reverse record swaps the ends and flips the lowest bit of the type: type 6 from A to
        // B needs type 7 from B to A.
        CheckRecordCount(pass, kReverse, otherEnd, ddId, ReverseRelType(relType));
    }
    return 0;
}
