/*
 * Reports a column definition whose parent-name attribute is empty and tells which parent its own
 * key gives. Name and memo are turned into a key, that key into the parent's key, and the latter
 * into a qualified name for the message. The entity and its memo are only read, so the outcome is
 * a report and never a repair.
 */
#include "verify/content/check_parent_key.h"

#include <cstring>
#include <memory>
#include <new>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_naming.h"
#include "frame/host/kivo_shell.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/content/entity_text.h"
#include "verify/report/report_lines.h"
#include "verify/run/verify_pass.h"

namespace {

constexpr int kColumnType = 105;
constexpr int kTableType = 15;
constexpr int kParentNameSize = 83;
constexpr int kFormatLimit = 1023;

// Releases a key with the naming library when it goes out of scope.
struct KeyRelease {
    // A unique_ptr calls its deleter only for a non-null pointer, so a key that could not be built
    // never reaches DestroyKivoKey.
    void operator()(KivoKey* key) const { DestroyKivoKey(key); }
};
using OwnedKey = std::unique_ptr<KivoKey, KeyRelease>;

// The label under which the type's dictionary shows the parent-name attribute; the
// attribute's name when the dictionary has no label for it.
const char* ParentNameLabel(const TypeDictionary* dictionary) {
    const char* attribute = lpSysAttr(kSysAttrParentName);
    if (dictionary == nullptr) return attribute;
    int count = dictionary->attributeCount;
    // The cap keeps the walk within kMaxAttributesPerType slots, whatever count the dictionary
    // states. Null slots inside that range are skipped.
    if (count > kMaxAttributesPerType) count = kMaxAttributesPerType;
    for (int i = 0; i < count; ++i) {
        const AttributeDescriptor* descriptor = dictionary->attributes[i];
        if (descriptor == nullptr || descriptor->name == nullptr) continue;
        if (std::strcmp(descriptor->name, attribute) != 0) continue;
        const char* label = descriptor->label;
        // The first descriptor with the matching name settles the answer, even if its label is
        // null or empty.
        return label != nullptr && label[0] != '\0' ? label : attribute;
    }
    return attribute;
}

// The "<%s> (%s, %s)" text of the parent that the entity's key names; its name is empty when
// no key can be built.
void DescribeParent(char (&out)[kReportTextSize], const char* name, const char* memo) {
    // The first key must stay alive while the parent's key is built from it; both are released on
    // return.
    const OwnedKey key(lpKivoKeyFromCTNA(kMajorDefinition, kColumnType, name, memo));
    const OwnedKey parentKey(key != nullptr
                                 ? BuildKeyOfParentDefinition(kTableType, kColumnType, key.get())
                                 : nullptr);
    // The buffer has the size of a memo, more than 32,000 bytes, so it is taken from the heap. If
    // the allocation fails, the parent is described with an empty name and the report is still
    // made.
    std::unique_ptr<char[]> qualifiedName(new (std::nothrow) char[kMemoBufferSize]);
    const char* parentName = "";
    if (parentKey != nullptr && qualifiedName != nullptr) {
        qualifiedName[0] = '\0';
        BuildQualifiedNameFromKey(parentKey.get(), qualifiedName.get(), kMemoTextLimit);
        qualifiedName[kMemoBufferSize - 1] = '\0';
        // This points into the buffer, which therefore has to outlive the DescribeNamedType call.
        parentName = qualifiedName.get();
    }
    DescribeNamedType(out, parentName, kMajorDefinition, kTableType);
}

}  // namespace

void CheckParentKey(VerifyPass& pass, const EntityRecord& entity, const char* memo) {
    if (entity.majorType != kMajorDefinition || entity.minorType != kColumnType) return;
    char parentName[kParentNameSize] = {};
    GetAttributeValue(memo, lpSysAttr(kSysAttrParentName), parentName, kParentNameSize);
    // Only the first character matters, so a parent name cut to fit the array still counts as
    // present.
    if (parentName[0] != '\0') return;

    const TypeDictionary* dictionary =
        lpDictionaryForMinorType(lpGetCurrAttrData(), kMajorDefinition, kColumnType);
    char name[kEntityNameCopySize];
    CopyEntityName(name, entity.name);
    char entityText[kReportTextSize];
    DescribeNamedType(entityText, name, kMajorDefinition, kColumnType);
    char parentText[kReportTextSize];
    DescribeParent(parentText, name, memo);

    char text[kReportTextSize];
    FormatMessage(text, kFormatLimit, kMsgParentNameMissing, entityText, parentText,
                  ParentNameLabel(dictionary));
    // The tail goes behind the formatted text, so it has to be added after FormatMessage has
    // filled the buffer and before the report.
    AppendBounded(text, sizeof text, MessageText(kMsgParentNameMissingTail));
    ReportError(pass, text);
}
