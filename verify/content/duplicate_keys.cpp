/*
 * Collects the definitions of one group in a linked list and reports those whose keys are equal.
 * Each addition goes to the head of the list, so the reports start with the definition added last.
 * The head pointer owns the whole list: evaluating the group also frees it and leaves the pointer
 * null, ready for the next group.
 */
#include "verify/content/duplicate_keys.h"

#include <cstring>
#include <new>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_naming.h"
#include "frame/host/kivo_shell.h"
#include "frame/host/win32.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/content/entity_text.h"
#include "verify/report/report_lines.h"
#include "verify/run/verify_pass.h"

namespace {

// Names are padded to 30 characters so that the values line up; a longer name pushes its value to
// the right.
constexpr char kListedValueFormat[] = "    %-30s \"%s\"";

// The source is given by pointer and length, so its end is set by the length and the copy gets its
// own terminator. A failed allocation gives null, which the report prints as an empty text.
std::unique_ptr<char[]> CopyText(const char* text, int length) {
    std::unique_ptr<char[]> copy(new (std::nothrow) char[static_cast<std::size_t>(length) + 1]);
    if (copy == nullptr) return nullptr;
    std::memcpy(copy.get(), text, static_cast<std::size_t>(length));
    copy[length] = '\0';
    return copy;
}

// Entries without a key have nothing to compare and are never listed.
bool KeysEqual(const KeyEntry& a, const KeyEntry& b) {
    return a.key != nullptr && b.key != nullptr && iCompareKivoKeys(a.key.get(), b.key.get(), 1) == 0;
}

void ReportListedValue(VerifyPass& pass, const char* name, const char* value) {
    char line[kReportTextSize];
    wsprintfA(line, kListedValueFormat, name != nullptr ? name : "", value != nullptr ? value : "");
    ReportWarningLine(pass, line);
}

}  // namespace

void KeyRelease::operator()(KivoKey* key) const { DestroyKivoKey(key); }

void AddKeyEntry(KeyEntry*& group, int type, const char* name, DdId ddId, const char* memo) {
    KeyEntry* entry = new (std::nothrow) KeyEntry{group, ddId, nullptr, nullptr, false};
    // When memory runs out the definition is left out of the comparison and the list stays as it
    // was.
    if (entry == nullptr) return;
    const char* value = nullptr;
    int length = 0;
    if (memo != nullptr && bGetAttribute(memo, lpSysAttr(kSysAttrGuid), &value, &length) != 0 &&
        value != nullptr && length > 0) {
        entry->text = CopyText(value, length);
    }
    // With type 0 the key stays null, so the entry is kept but never matches another.
    if (type != 0) entry->key.reset(lpKivoKeyFromCTNA(kMajorDefinition, type, name, memo));
    group = entry;
}

// With keys A, B, A, A the first A prints one heading and the entries 1, 3 and 4, and marks 3 and
// 4 as listed. B finds no partner and prints nothing, and the marked entries are then passed over,
// so each set of equal keys gets one heading.
void ReportDuplicateKeys(VerifyPass& pass, KeyEntry*& group) {
    for (KeyEntry* entry = group; entry != nullptr; entry = entry->next) {
        if (entry->listed) continue;
        bool headed = false;
        for (KeyEntry* other = entry->next; other != nullptr; other = other->next) {
            if (other->listed || !KeysEqual(*entry, *other)) continue;
            if (!headed) {
                // The key can be dereferenced here because KeysEqual is true only when both
                // entries have one.
                ReportKeyHeading(pass, *entry->key);
                ReportKeyEntry(pass, *entry);
                headed = true;
            }
            ReportKeyEntry(pass, *other);
            other->listed = true;
        }
    }
    ReleaseKeyGroup(group);
}

void ReleaseKeyGroup(KeyEntry*& group) {
    while (group != nullptr) {
        // The link is read before the delete, as it is gone with the entry. The entry's text and
        // key are released along with it.
        KeyEntry* next = group->next;
        delete group;
        group = next;
    }
}

// The heading is a warning of its own; the name and the qualifiers follow as lines below it. All
// entries of a set have equal keys, so the key of the first stands for the rest.
void ReportKeyHeading(VerifyPass& pass, const KivoKey& key) {
    char line[kReportTextSize];
    const char* minorName = lpGetMinorTypeName(key.majorType, key.minorType);
    const char* majorName = lpGetMajorTypeName(key.majorType);
    wsprintfA(line, "%s%s %s", MessageText(kMsgDuplicateKeyHeading), minorName, majorName);
    // The heading is the message followed by the type: the type's names are its arguments.
    NoteFormattedMessage(line, kMsgDuplicateKeyHeading, minorName, majorName);
    ReportWarning(pass, line);

    char name[kEntityNameCopySize];
    CopyEntityName(name, key.name);
    ReportListedValue(pass, lpSysAttr(kSysAttrName), name);

    const KivoQualifierBlock* qualifiers = key.qualifiers;
    // A key without a qualifier block lists only its name.
    const int count = qualifiers != nullptr ? qualifiers->count : 0;
    for (int i = 0; i < count; ++i) {
        ReportListedValue(pass, qualifiers->entry(i).name, qualifiers->entry(i).value);
    }
}

void ReportKeyEntry(VerifyPass& pass, const KeyEntry& entry) {
    char line[kReportTextSize];
    PrintMessage(line, kMsgDuplicateKeyEntry, entry.text != nullptr ? entry.text.get() : "",
                 entry.ddId, "");
    ReportWarningLine(pass, line);
}
