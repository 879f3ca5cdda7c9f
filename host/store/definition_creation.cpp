// Creating a definition from its key and memo, as the design library does for a new
// definition: one entity with its own memo, numbered from the store's identity counter. The
// store is the current encyclopedia's, opened for the call when no one holds it open.
#include <cstring>
#include <ctime>
#include <vector>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_shell.h"
#include "frame/host/kivo_store.h"
#include "host/editors/editor_store.h"
#include "host/store/control_blocks.h"
#include "host/store/definition_keys.h"
#include "host/store/guarded_call.h"

namespace {

using namespace kivohost::store;

constexpr int kDefinitionExists = 2;
constexpr int kGuidTextSize = 65;
constexpr int kGuidAttribute = 497;
constexpr int kTagCreate = 0;

// Gives the memo a GUID when it has none or an empty one, since every definition must carry
// one; false when the memo has no room for it.
bool EnsureGuid(char* memo) {
    const char* name = lpSysAttr(kGuidAttribute);
    char value[kGuidTextSize];
    GetAttributeValue(memo, name, value, sizeof value);
    if (value[0] != '\0') return true;
    char guid[kGuidTextSize];
    if (bGetStringGUID(guid, sizeof guid) == 0) return false;
    bDelAttribute(memo, name);
    return bAddAttribute(memo, kMemoTextLimit, name, guid) != 0;
}

EntityRecord RecordOf(const KivoKey& key) {
    EntityRecord record{};
    std::memcpy(record.name, key.name, strnlen(key.name, kEntityNameMax));
    record.typeNumber = key.minorType;
    record.majorType = static_cast<std::uint16_t>(key.majorType);
    record.minorType = static_cast<std::uint16_t>(key.minorType);
    record.timeStamp = static_cast<std::int32_t>(std::time(nullptr));
    return record;
}

}  // namespace

// Creates the definition that `key` names (class 3, its type and name) with the memo (cut to
// what a memo holds; a GUID is added when it has none). 0 when created; kDefinitionExists
// (2) when a definition with an equal key exists; kStoreBadCall for a key that is not a
// definition's or has no name, or a memo without room for the GUID; another non-zero result
// when the store failed. The new ddId is the identity counter's next; the caller learns it
// from GetLockddIdAndStatusByKey. The lookup and the addition are two store calls: callers
// that may race with other users hold the encyclopedia lock around both.
KIVO_HOST_API int CreateDefinitionFromKeyAndMemo(KivoKey* key, const char* memo) {
    return GuardedCall(kGuardedFailure, [&]() -> int {
        const kivohost::editors::EditorStore call;
        ControlBlock* cb = call.controlBlock();
        OpenStore* store = call.open();
        if (store == nullptr) return kStoreNotOpen;
        if (key == nullptr || key->majorType != kMajorDefinition || key->name[0] == '\0') {
            return kStoreBadCall;
        }
        std::vector<char> text(kMemoBufferSize, '\0');
        if (memo != nullptr) std::memcpy(text.data(), memo, strnlen(memo, kMemoTextLimit));
        if (!EnsureGuid(text.data())) return kStoreBadCall;
        DdId existing = 0;
        const StoreStatus found = FindByKey(*store->db, *key, &existing);
        if (found != StoreStatus::kMissing) {
            return found == StoreStatus::kFound ? kDefinitionExists : kStoreFailed;
        }
        EntityRecord record = RecordOf(*key);
        return Add_dB_Entity(cb, &record, text.data(), kTagCreate);
    });
}
