// Definitions looked up by their qualified name or their key, for the creation of new ones.
// Like the editors, each call works on the current encyclopedia's open store, or opens it for
// the call when no one holds it open; kStoreNotOpen when it cannot be opened.
#include <cstring>
#include <string>
#include <vector>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_store.h"
#include "host/metamodel/quoted_names.h"
#include "host/editors/editor_store.h"
#include "host/store/control_blocks.h"
#include "host/store/definition_keys.h"
#include "host/store/guarded_call.h"
#include "host/store/lock_files.h"

namespace {

using namespace kivohost::store;

constexpr std::size_t kQualifiedNameMax = 1023;

// Whether an editor of any process holds the definition open: its entity lock cannot be had.
bool IsHeldByEditor(DdId ddId) {
    const std::string lock = EntityLockName(ddId);
    if (!TakeStoreLock(lock)) return true;
    ReleaseStoreLock(lock);
    return false;
}

}  // namespace

// `name` is a qualified name as BuildQuotedQualifiedNameFromKey writes it (parts quoted where
// they need it, or not quoted at all); the definition is of type *typeNumber. 0 with *ddId
// set when one exists, kStoreMissing when none does (a name with a quote left open names
// none), another non-zero result when the store failed.
KIVO_HOST_API int FindDefinition(int, const char* name, int* typeNumber, DdId* ddId) {
    return GuardedCall(kGuardedFailure, [&]() -> int {
        const kivohost::editors::EditorStore call;
        OpenStore* store = call.open();
        if (store == nullptr) return kStoreNotOpen;
        if (name == nullptr || typeNumber == nullptr) return kStoreBadCall;
        std::vector<std::string> parts;
        if (!kivohost::SplitQualifiedName({name, strnlen(name, kQualifiedNameMax)}, &parts)) {
            return kStoreMissing;
        }
        DdId found = 0;
        const StoreStatus status =
            FindByQualifiedName(*store->db, kMajorDefinition, *typeNumber, parts, &found);
        if (status == StoreStatus::kFound && ddId != nullptr) *ddId = found;
        return ResultOf(status, kStoreMissing);
    });
}

// Finds the definition whose key equals `key` (qualifiers included): 0 with its ddId in *ddId
// and in the key, and *status 1 when an editor holds it open, else 0. kStoreMissing when none
// exists, another non-zero result when the store failed. The memo is the caller's text of
// the definition; the key already carries what it qualifies the name with, so it is not read.
KIVO_HOST_API int GetLockddIdAndStatusByKey(int, KivoKey* key, DdId* ddId, int* status,
                                            const char*) {
    return GuardedCall(kGuardedFailure, [&]() -> int {
        const kivohost::editors::EditorStore call;
        OpenStore* store = call.open();
        if (store == nullptr) return kStoreNotOpen;
        if (key == nullptr) return kStoreBadCall;
        DdId found = 0;
        const StoreStatus result = FindByKey(*store->db, *key, &found);
        if (result != StoreStatus::kFound) return ResultOf(result, kStoreMissing);
        key->ddId = found;
        if (ddId != nullptr) *ddId = found;
        if (status != nullptr) *status = IsHeldByEditor(found) ? 1 : 0;
        return 0;
    });
}
