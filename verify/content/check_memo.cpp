/*
 * Checks one entity's memo in a fixed order: first whether another entity has the same memo
 * reference, then the section structure, and duplicate attributes only once the sections are
 * sound. A shared reference gets its own reports, while the later two steps end in a single fault
 * report between them. With the repair switch on, a memo that was changed is then written back to
 * the store. The references met so far are kept in a table of the pass that grows from call to
 * call.
 */
#include "verify/content/check_memo.h"

#include <cstdlib>
#include <cstring>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_naming.h"
#include "frame/host/kivo_store.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "frame/text_helpers.h"
#include "verify/content/check_memo_sections.h"
#include "verify/content/entity_text.h"
#include "verify/report/report_lines.h"
#include "verify/run/verify_pass.h"
#include "verify/run/table_indexes.h"

namespace {

constexpr int kTagWriteMemo = 16;
constexpr int kMemoReferenceLength = 10;
constexpr int kFormatLimit = kReportTextSize - 1;

// The field is copied into a zeroed local array one byte longer, so strtol always meets a
// terminator. Leading zeros do not matter: "0000000042" gives 42. A field without digits gives 0,
// which the caller treats as no reference.
int MemoReferenceNumber(const ControlBlock& controlBlock) {
    char digits[kMemoReferenceLength + 1] = {};
    CopyTextDbcs(digits, controlBlock.memoReference, kMemoReferenceLength);
    digits[kMemoReferenceLength] = '\0';
    return static_cast<int>(std::strtol(digits, nullptr, 10));
}

void ReportSharer(VerifyPass& pass, DdId ddId, const MemoRefEntry& entry) {
    char text[kReportTextSize];
    FormatMessage(text, kFormatLimit, kMsgSharedMemoReference, ddId, entry.ddId,
                  entry.refNumber);
    ReportError(pass, text);
}

// Reports every entity of the table, other than ddId, with the reference; returns whether
// ddId is in the table.
bool ReportSharersPlainly(VerifyPass& pass, const MemoRefTable& table, DdId ddId, int reference) {
    bool seen = false;
    for (int i = 0; i < table.count; ++i) {
        const MemoRefEntry& entry = table.entry[i];
        if (entry.ddId == ddId) {
            seen = true;
        } else if (entry.refNumber == reference) {
            ReportSharer(pass, ddId, entry);
        }
    }
    return seen;
}

// Index form of the plain walk, keyed by the reference number; a position of 0 or more from
// FirstOf means that ddId is already recorded.
bool ReportSharersIndexed(VerifyPass& pass, const MemoRefTable& table, DdId ddId, int reference) {
    MemoRefIndex& index = pass.indexes.memoReferences;
    index.Follow(table);
    if (const std::vector<int>* sharers = index.WithKey(reference)) {
        for (const int i : *sharers) {
            if (table.entry[i].ddId != ddId) ReportSharer(pass, ddId, table.entry[i]);
        }
    }
    return index.FirstOf(ddId) >= 0;
}

// Two entities of a directory store must not point at the same memo. Every other entity
// met with the same reference is reported; an entity met again is not recorded twice.
void CheckSharedMemoReference(VerifyPass& pass, DdId ddId, const ControlBlock& controlBlock) {
    MemoRefTable* table = pass.memoRefTable.get();
    const int reference = MemoReferenceNumber(controlBlock);
    // Entities with reference 0 are left out, as they would otherwise all count as sharing one
    // memo. The capacity test guarantees a free slot for the new entry below.
    if (table == nullptr || reference == 0 || table->count >= MemoRefTable::kCapacity) return;
    const bool seen = pass.PlainSearches() ? ReportSharersPlainly(pass, *table, ddId, reference)
                                           : ReportSharersIndexed(pass, *table, ddId, reference);
    // The entity is recorded even when sharers were reported, so a third entity with the same
    // reference is reported against both earlier ones.
    if (!seen) table->entry[table->count++] = {ddId, reference};
}

// Removes duplicated attributes for as long as the host reports any, and as long as each
// removal shortens the memo: a memo that the host cannot shorten must not hold the scan.
void RemoveDuplicates(char* memo) {
    std::size_t length = strnlen(memo, kMemoBufferSize);
    int count = 0;
    while (bMemoHasDuplicates(memo, &count) != 0) {
        vRemoveFirstDuplicate(memo);
        const std::size_t shortened = strnlen(memo, kMemoBufferSize);
        // With lengths 500, 480, 480 the loop ends after the second removal, even if the host
        // still reports a duplicate.
        if (shortened >= length) return;
        length = shortened;
    }
}

// The message that says what is wrong with a memo's sections; `status` is a fault.
Message<""> SectionFaultMessage(int status) {
    switch (status) {
        case kMemoNoOpening:
            return kMsgMemoNoOpening;
        case kMemoNoClosing:
            return kMsgMemoNoClosing;
        case kMemoNameTooLong:
            return kMsgMemoNameTooLong;
        case kMemoNoLineAfterName:
            return kMsgMemoNoLineAfterName;
        case kMemoBodyNoLine:
            return kMsgMemoBodyNoLine;
        case kMemoTextBeyondLimit:
        default:
            return kMsgMemoTextBeyondLimit;
    }
}

// The detail message is not a report of its own: its text is the last argument of the general
// fault message.
void ReportMemoFault(VerifyPass& pass, const EntityRecord& entity, Message<""> detailMessage) {
    char name[kEntityNameCopySize];
    CopyEntityName(name, entity.name);
    char text[kReportTextSize];
    PrintMessage(text, kMsgMemoFault, entity.ddId, name, lpGetMajorTypeName(entity.majorType),
                 lpGetMinorTypeName(entity.majorType, entity.minorType),
                 MessageText(detailMessage));
    ReportError(pass, text);
}

}  // namespace

void CheckMemo(VerifyPass& pass, EntityRecord& entity, char* memo, int fix) {
    ControlBlock* controlBlock = KIVODBIO_GetControlBlock();
    // References are compared only when the control block names no store, which is the case of a
    // directory store.
    if (controlBlock != nullptr && controlBlock->namedStore == 0) {
        CheckSharedMemoReference(pass, entity.ddId, *controlBlock);
    }

    // This may change the buffer even when fix is 0, because an empty body gets its line break in
    // every run.
    const MemoSectionsResult sections = CheckMemoSections(memo, fix);
    bool duplicates = false;
    // This message stands only when the sections are sound after line breaks were inserted and no
    // duplicates turn up; the other cases replace it or return.
    Message<""> detailMessage = kMsgMemoStructureMended;
    if (!sections.ok()) {
        detailMessage = SectionFaultMessage(sections.status);
    } else {
        int count = 0;
        // The count only chooses between the two wordings. The flag keeps its value after
        // RemoveDuplicates, because the write-back below depends on it.
        duplicates = bMemoHasDuplicates(memo, &count) != 0;
        if (duplicates) {
            detailMessage = count == 1 ? kMsgMemoOneDuplicate : kMsgMemoSeveralDuplicates;
            if (fix != 0) RemoveDuplicates(memo);
        } else if (!sections.changed) {
            return;
        }
    }
    ReportMemoFault(pass, entity, detailMessage);

    // A memo whose first section was mended and whose second has a fault still counts as changed
    // and is written. Without the repair switch, changes stay in the buffer.
    if (fix == 0 || !(duplicates || sections.changed)) return;
    // A result of 0 is taken as success, and only then does the report say that the memo was
    // repaired.
    if (KIVODBIO_ChangeEntity(controlBlock, &entity, 1, memo, kTagWriteMemo) == 0) {
        char text[kReportTextSize];
        PrintMessage(text, kMsgMemoRepaired, entity.ddId);
        ReportIndentedLine(pass, text);
    }
}
