/*
 * Goes through the attributes in the dictionary of the entity's type and reports each checked
 * reference that is empty or absent and has no excuse. After each report the entity's
 * relationships are searched for a matching entity, and a find is added as an indented line. If
 * both the repair switch and the debug flag are on, the found name is put into the memo at once.
 * The store is written a single time, after the last attribute, so several repairs share one
 * write.
 */
#include "verify/content/check_references.h"

#include <cstring>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_naming.h"
#include "frame/host/kivo_shell.h"
#include "frame/host/kivo_store.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/content/entity_text.h"
#include "verify/relationships/find_related_entity.h"
#include "verify/report/report_lines.h"
#include "verify/run/verify_pass.h"

namespace {

constexpr int kTagWriteMemo = 15;
constexpr int kFormatLimit = kReportTextSize - 1;
constexpr std::uint16_t kDebugReferenceRepair = 0x100;
constexpr int kAssociationType = 491;
constexpr int kReviewNoteType = 164;
constexpr char kCompanionPrefix[] = "~~#";

// The flag is read from the host at each call and is needed in addition to the caller's repair
// switch.
bool ReferenceRepairAllowed() { return (wKivoDesignDebugFlags2() & kDebugReferenceRepair) != 0; }

// Whether the memo holds the attribute; `filled` tells whether its value is non-empty.
bool FindAttribute(const char* memo, const char* name, bool* filled) {
    const char* value = nullptr;
    int length = 0;
    if (memo == nullptr || bGetAttribute(memo, name, &value, &length) == 0) return false;
    *filled = length > 0;
    return true;
}

// The permission comes from the dictionary of the type referred to, not from that of the entity
// being checked. Without such a dictionary an empty reference is not allowed.
bool EmptyReferenceAllowed(const AttributeDescriptor& attribute) {
    const TypeDictionary* referenced =
        lpDictionaryForMinorType(lpGetCurrAttrData(), attribute.refMajor, attribute.refMinor);
    return referenced != nullptr && (referenced->flags & kTypeEmptyReferenceAllowed) != 0;
}

// For an attribute named "Owner" this looks for "~~#Owner". A companion that is present but empty
// does not count.
bool CompanionFilled(const char* memo, const char* name) {
    char companion[kReportTextSize];
    CopyBounded(companion, sizeof companion, kCompanionPrefix);
    AppendBounded(companion, sizeof companion, name);
    bool filled = false;
    return FindAttribute(memo, companion, &filled) && filled;
}

bool IsNamed(const char* name, int systemAttribute) {
    return std::strcmp(name, lpSysAttr(systemAttribute)) == 0;
}

// Whether the attribute needs no check on this entity, tested in a fixed order.
bool IsExcused(const EntityRecord& entity, const char* memo, const AttributeDescriptor& attribute) {
    // A reference needs both a major and a minor type; with either at 0 there is no type to search
    // for.
    if ((attribute.checkFlags & kAttrCheckReference) == 0 || attribute.refMajor == 0 ||
        attribute.refMinor == 0) {
        return true;
    }
    // The permission for empty references helps only an attribute that is present. One that is
    // absent goes on to the tests below.
    bool filled = false;
    if (FindAttribute(memo, attribute.name, &filled) &&
        (filled || EmptyReferenceAllowed(attribute))) {
        return true;
    }
    if (CompanionFilled(memo, attribute.name)) return true;
    if ((attribute.skipFlags & kAttrNotChecked) != 0) return true;
    // The remaining excuses hold for definitions only. Type 491 is excused for its two owner
    // attributes, type 164 for whichever attribute gets this far.
    if (entity.majorType != kMajorDefinition) return false;
    if (entity.minorType == kAssociationType &&
        (IsNamed(attribute.name, kSysAttrOwnerA) || IsNamed(attribute.name, kSysAttrOwnerB))) {
        return true;
    }
    return entity.minorType == kReviewNoteType;
}

void ReportEmptyReference(VerifyPass& pass, const EntityRecord& entity,
                          const AttributeDescriptor& attribute) {
    char entityText[kReportTextSize];
    DescribeEntityWithId(entityText, entity);
    char attributeText[kReportTextSize];
    wsprintfA(attributeText, "\"%s\" (%s, %s)", attribute.name,
              lpGetMajorTypeName(attribute.refMajor),
              lpGetMinorTypeName(attribute.refMajor, attribute.refMinor));
    char text[kReportTextSize];
    FormatMessage(text, kFormatLimit, kMsgEmptyReference, entityText, attributeText);
    ReportError(pass, text);
}

// Writes the found entity's name into the attribute, quoted when the name needs it.
void FillReference(VerifyPass& pass, DdId ddId, char* memo, const char* attribute,
                   const char* foundName) {
    // The plain name is used both when no quotes are needed and when the host returns no quoted
    // form.
    const char* quoted = bNameNeedsQuotes(foundName) != 0 ? lpGetQuotedName(foundName) : nullptr;
    // The attribute may be present with an empty value, so it is deleted before the filled one is
    // added; otherwise the memo could hold it twice.
    bDelAttribute(memo, attribute);
    bAddAttribute(memo, kMemoTextLimit, attribute, quoted != nullptr ? quoted : foundName);
    char text[kReportTextSize];
    FormatMessage(text, kFormatLimit, kMsgReferenceRepaired, ddId, attribute);
    ReportIndentedLine(pass, text);
}

// Reports the empty reference and what the entity's relationships point to; returns whether
// the memo was changed.
bool CheckReference(VerifyPass& pass, const EntityRecord& entity, char* memo, int repair,
                    const AttributeDescriptor& attribute) {
    // The error comes before the search, so it appears even when no related entity is found. The
    // lines after it add detail to this error.
    ReportEmptyReference(pass, entity, attribute);
    char foundName[kEntityNameCopySize] = {};
    DdId foundId = 0;
    if (FindRelatedEntity(pass, entity.ddId, attribute.refMajor, attribute.refMinor,
                          attribute.relType, foundName, &foundId) == 0) {
        return false;
    }
    char text[kReportTextSize];
    FormatMessage(text, kFormatLimit, kMsgReferenceFound, entity.ddId, attribute.name, foundId,
                  foundName);
    ReportIndentedLine(pass, text);
    // Without permission to repair, the found entity is still named in the report, but false is
    // returned so that nothing is written on its account.
    if (repair == 0 || memo == nullptr || !ReferenceRepairAllowed()) return false;
    FillReference(pass, entity.ddId, memo, attribute.name, foundName);
    return true;
}

}  // namespace

void CheckReferenceAttributes(VerifyPass& pass, EntityRecord& entity, char* memo, int repair) {
    // A type without a dictionary has no attributes to check, so the entity passes without a
    // report.
    const TypeDictionary* dictionary =
        lpDictionaryForMinorType(lpGetCurrAttrData(), entity.majorType, entity.minorType);
    if (dictionary == nullptr) return;
    int count = dictionary->attributeCount;
    if (count > kMaxAttributesPerType) count = kMaxAttributesPerType;
    bool changed = false;
    // Repairs go straight into the memo, so later attributes are judged on the text as already
    // amended.
    for (int i = 0; i < count; ++i) {
        const AttributeDescriptor* attribute = dictionary->attributes[i];
        if (attribute == nullptr || attribute->name == nullptr) continue;
        if (IsExcused(entity, memo, *attribute)) continue;
        if (CheckReference(pass, entity, memo, repair, *attribute)) changed = true;
    }
    // A memo without a filled reference is never written, which spares the store a needless
    // change.
    if (repair == 0 || !changed || !ReferenceRepairAllowed()) return;
    // The line about the written references appears only when the store returns 0; the repair
    // lines for the single attributes have been reported by then.
    if (KIVODBIO_ChangeEntity(KIVODBIO_GetControlBlock(), &entity, 1, memo, kTagWriteMemo) == 0) {
        char text[kReportTextSize];
        FormatMessage(text, kFormatLimit, kMsgReferencesWritten, entity.ddId);
        ReportIndentedLine(pass, text);
    }
}
