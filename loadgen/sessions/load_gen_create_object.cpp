/*
 * Builds a definition's name, attribute memo and key first, then looks the name up and creates the
 * definition only if the lookup reports it missing. The texts are prepared before any waiting, so
 * the encyclopedia lock and the critical region are held just for the lookup and the creation. The
 * lock is taken before the region and given back after it, and the key is destroyed on each path
 * that made one. The exported entry runs the same path with the current run's lock wait and
 * returns only the id.
 */
#include "loadgen/sessions/load_gen_create_object.h"

#include <cstring>
#include <memory>
#include <new>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_naming.h"
#include "frame/host/kivo_store.h"
#include "frame/text_helpers.h"
#include "loadgen/run/current_run.h"
#include "loadgen/run/lock_wait.h"
#include "loadgen/sessions/reference_value.h"

namespace {

constexpr int kNameSize = 1024;
constexpr int kMemoSize = 65536;
// The limit given for appending attributes, about half of what the memo buffer holds.
constexpr int kMemoOffered = 32765;
constexpr int kValueSize = 32768;
constexpr int kGuidSize = 65;

constexpr int kLockMode = 3;
constexpr int kLockId = 8648;
constexpr int kRegionId = 8647;

// The texts of one creation; too large for the stack of the host's thread.
struct CreationTexts {
    char name[kNameSize];
    char memo[kMemoSize];
    char value[kValueSize];
};

// The flags sit in two separate fields; one match in either is enough.
bool IsFilledOnCreation(const AttributeDescriptor& attribute) {
    return (attribute.checkFlags & (kAttrCheckReference | kAttrCreateValue38)) != 0 ||
           (attribute.createFlags & kAttrCreateValue33) != 0;
}

// Copies a text the host gave into `out` of `size` bytes, cut at a character boundary.
void CopyCut(char* out, const char* text, int size) {
    CopyTextDbcs(out, text != nullptr ? text : "", size - 1);
    out[size - 1] = '\0';
}

// The reference value, quoted when the name needs quotes.
void MakeReferenceValue(const AttributeDescriptor& attribute, char* value) {
    char guid[kGuidSize] = {};
    bGetStringGUID(guid, kGuidSize);
    char reference[kReferenceValueSize];
    // With a 36-character GUID, the 84-byte buffer leaves 84 - 2 - 36 = 46 bytes for the type
    // name.
    MakeReferenceText(lpGetMinorTypeName(attribute.refMajor, attribute.refMinor), guid, reference);
    CopyCut(value, bNameNeedsQuotes(reference) != 0 ? lpGetQuotedName(reference) : reference,
            kValueSize);
}

// The value buffer must hold kValueSize bytes: the date and time calls are given no size, and the
// reference case cuts at that size.
void MakeValue(const AttributeDescriptor& attribute, char* value) {
    switch (attribute.dataType) {
        case kAttrDate:
            GetCurrentIntntlDate(value);
            break;
        case kAttrNumber:
            std::strcpy(value, "1");
            break;
        case kAttrBoolean:
            std::strcpy(value, "FALSE");
            break;
        case kAttrTime:
            GetCurrentIntntlTime(value);
            break;
        case kAttrReference:
            MakeReferenceValue(attribute, value);
            break;
        default:
            // Other types get a new GUID as text; the buffer is emptied first so that it is a
            // valid text even if none is written.
            value[0] = '\0';
            bGetStringGUID(value, kGuidSize);
            break;
    }
}

void FillAttributes(int majorType, int minorType, CreationTexts& texts) {
    texts.memo[0] = '\0';
    const TypeDictionary* dictionary =
        lpDictionaryForMinorType(lpGetCurrAttrData(), majorType, minorType);
    // Without a dictionary the memo stays empty, and the creation still goes on.
    if (dictionary == nullptr) return;
    for (int i = 0; i < dictionary->attributeCount && i < kMaxAttributesPerType; ++i) {
        const AttributeDescriptor* attribute = dictionary->attributes[i];
        if (attribute == nullptr || !IsFilledOnCreation(*attribute)) continue;
        texts.value[0] = '\0';
        MakeValue(*attribute, texts.value);
        bAppendAttribute(texts.memo, kMemoOffered, attribute->name, texts.value);
    }
}

// Under the lock and the region: creates the definition unless one of the name exists. A
// lookup that failed is not taken for "none of that name": nothing is created then.
DdId CreateUnlessFound(int majorType, int minorType, KivoKey* key, CreationTexts& texts) {
    // A copy goes to the lookup, so minorType is unchanged when the reference attributes are
    // processed.
    int type = minorType;
    DdId result = 0;
    const int found = FindDefinition(0, texts.name, &type, &result);
    if (found == kStoreMissing) {
        CreateDefinitionFromKeyAndMemo(key, texts.memo);
        int status = 0;
        if (GetLockddIdAndStatusByKey(0, key, &result, &status, texts.memo) == 0) {
            ProcessReferenceAttributes(majorType, minorType, key->ddId, key->name, texts.memo);
        }
        // The id is taken from the key, replacing whatever the read by key put in result.
        result = key->ddId;
    } else if (found != 0) {
        // Clears any id the failed lookup may have left, so the caller sees 0.
        result = 0;
    }
    return result;
}

// Takes a lock of other users' kind, waiting while another user holds it; `what` names it to
// `waiting`.
LockWait TakeShared(std::int32_t lockWait, const std::function<bool()>& take, const char* what,
                    const std::function<void(const char*)>& waiting) {
    // The exported entry passes an empty function, and calling that would throw.
    return TakeLockWaiting(lockWait, take, [&] {
        if (waiting) waiting(what);
    });
}

CreationRefusal RefusalOf(LockWait wait, CreationRefusal notFree) {
    return wait == LockWait::kStopped ? CreationRefusal::kStopped : notFree;
}

}  // namespace

DdId CreateLoadObject(std::int32_t lockWait, int majorType, int minorType, const char* nameText,
                      const std::function<void(const char*)>& waiting, CreationRefusal* refusal) {
    *refusal = CreationRefusal::kNotCreated;
    std::unique_ptr<CreationTexts> texts(new (std::nothrow) CreationTexts);
    if (texts == nullptr) return 0;
    CopyCut(texts->name, lpGetMinorTypeName(majorType, minorType), kNameSize);
    // Each append gets the room still left before the terminator: after a 6-character type name
    // that is 1017 bytes for the underscore, then 1016 for the text.
    AppendTextDbcs(texts->name, "_", kNameSize - 1 - static_cast<int>(std::strlen(texts->name)));
    AppendTextDbcs(texts->name, nameText != nullptr ? nameText : "",
                   kNameSize - 1 - static_cast<int>(std::strlen(texts->name)));
    FillAttributes(majorType, minorType, *texts);
    KivoKey* key = lpKivoKeyFromCTNA(majorType, minorType, texts->name, texts->memo);
    // Replaces the plain name with the quoted, qualified one built from the key; this is the form
    // the lookup uses, so the key must exist first.
    BuildQuotedQualifiedNameFromKey(key, texts->name, kNameSize - 1, 0);
    const LockWait lock =
        TakeShared(lockWait, [] { return OpenLockEncyclopediaModeId(kLockMode, kLockId) != 0; },
                   "the encyclopedia lock", waiting);
    if (lock != LockWait::kTaken) {
        DestroyKivoKey(key);
        *refusal = RefusalOf(lock, CreationRefusal::kLockNotFree);
        return 0;
    }
    // Success is 0 here, whereas the encyclopedia lock reports success as nonzero.
    const LockWait region = TakeShared(lockWait, [] { return CriticalRegion(1, kRegionId) == 0; },
                                       "the critical region", waiting);
    if (region != LockWait::kTaken) {
        DestroyKivoKey(key);
        CloseUnlockEncyclopediaModeId(kLockMode, kLockId);
        *refusal = RefusalOf(region, CreationRefusal::kRegionNotFree);
        return 0;
    }
    // A null key creates nothing, but the region and the lock are still released below and the
    // refusal stays kNotCreated.
    const DdId result = key != nullptr ? CreateUnlessFound(majorType, minorType, key, *texts) : 0;
    DestroyKivoKey(key);
    CriticalRegion(0, kRegionId);
    CloseUnlockEncyclopediaModeId(kLockMode, kLockId);
    // An id found by the lookup counts as success too.
    if (result != 0) *refusal = CreationRefusal::kNone;
    return result;
}

extern "C" KIVO_EXPORT DdId KIVO_STDCALL LoadGenCreateObject(int majorType, int minorType,
                                                             const char* nameText, int) {
    CreationRefusal refusal = CreationRefusal::kNone;
    return CreateLoadObject(CurrentLoadRun().settings.general.lockWait, majorType, minorType,
                            nameText, {}, &refusal);
}
