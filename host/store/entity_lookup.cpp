// Entities looked up by ddId or by name. A lookup never moves the entity iteration, but the
// entity found becomes the one read last, whose memo KIVODBIO_ReadEntityMemo reads.
#include <cstring>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_edit.h"
#include "frame/host/kivo_store.h"
#include "host/store/guarded_call.h"
#include "host/store/entity_delivery.h"
#include "host/store/store_errors.h"

namespace kivohost::store {

namespace {

int LookUpById(ControlBlock* cb, EntityRecord* record, DdId ddId, bool deliver) {
    OpenStore* store = OpenStoreOf(cb);
    if (store == nullptr) return kStoreNotOpen;
    // Callers look up the entity they were handed last, and end each lookup with another:
    // the row read last serves them without a copy of it.
    if (ServedLastRead(*store, ddId) != nullptr) {
        if (deliver) DeliverLastRead(cb, *store, record);
        return ResultOf(StoreStatus::kFound, kEntityMissing);
    }
    EntityRow row;
    const StoreStatus found = FetchStoreEntity(*store, ddId, &row);
    if (found == StoreStatus::kFound && deliver) DeliverEntity(cb, *store, row, record);
    return ResultOf(found, kEntityMissing);
}

// A name as the naming library quotes it, without one level of surrounding double quotes.
std::string UnquotedName(const char* quotedName) {
    std::string name(quotedName, strnlen(quotedName, kEntityNameMax + 3));
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        name = name.substr(1, name.size() - 2);
    }
    return name;
}

}  // namespace

}  // namespace kivohost::store

using namespace kivohost::store;

KIVO_HOST_API int KIVODBIO_FirstEntityByID(ControlBlock* cb, EntityRecord* record, DdId ddId, int) {
    return GuardedCall(kGuardedFailure,
                       [&]() -> int { return LookUpById(cb, record, ddId, true); });
}

// Ends a lookup by ddId; the record is left as the lookup filled it.
KIVO_HOST_API int KIVODBIO_DoneEntityByID(ControlBlock* cb, EntityRecord*, DdId ddId, int) {
    return GuardedCall(kGuardedFailure,
                       [&]() -> int { return LookUpById(cb, nullptr, ddId, false); });
}

KIVO_HOST_API int KIVODBIO_OneOfEntityByID(ControlBlock* cb, EntityRecord* record, DdId ddId, int) {
    return GuardedCall(kGuardedFailure,
                       [&]() -> int { return LookUpById(cb, record, ddId, true); });
}

KIVO_HOST_API int Get_dB3_Entity_Via_Id(EntityRecord* record, DdId ddId, int) {
    return GuardedCall(kGuardedFailure, [&]() -> int {
        return LookUpById(CurrentControlBlock(), record, ddId, true);
    });
}

KIVO_HOST_API int KIVODBIO_EntityExistsByID(ControlBlock* cb, DdId ddId, int) {
    return GuardedCall(kGuardedFailure,
                       [&]() -> int { return LookUpById(cb, nullptr, ddId, false); });
}

// A store that cannot tell gives a failure result, which is non-zero: no caller takes a name
// for free that it could not check.
KIVO_HOST_API int ddGetNameExist(const char* quotedName, int majorType, int typeNumber, int,
                                 DdId* found) {
    return GuardedCall(kStoreFailed, [&]() -> int {
        OpenStore* store = OpenStoreOf(CurrentControlBlock());
        if (store == nullptr) return kStoreNotOpen;
        if (quotedName == nullptr) return 0;
        EntityRow row;
        const StoreStatus status =
            FetchEntityByName(*store->db, majorType, typeNumber, UnquotedName(quotedName), &row);
        if (status != StoreStatus::kFound) return ResultOf(status, 0);
        if (found != nullptr) *found = static_cast<DdId>(row.key.ddId);
        return 1;
    });
}

// Renames an entity that still has the old key's name, major and type number; refuses a new
// name that another entity of that type already carries.
KIVO_HOST_API int RemoteRename(DdId ddId, const KivoKey* oldKey, const KivoKey* newKey) {
    return GuardedCall(0, [&]() -> int {
        OpenStore* store = OpenStoreOf(CurrentControlBlock());
        if (store == nullptr || oldKey == nullptr || newKey == nullptr) return 0;
        Database& db = *store->db;
        WriteTransaction tx(db);
        EntityRow row;
        if (!tx.started() || FetchEntityById(db, ddId, &row) != StoreStatus::kFound) return 0;
        const std::string oldName(oldKey->name, strnlen(oldKey->name, sizeof oldKey->name));
        const std::string newName(newKey->name, strnlen(newKey->name, kEntityNameMax));
        if (row.key.name != oldName || row.key.major != oldKey->majorType ||
            row.key.typeNumber != oldKey->minorType) {
            return 0;
        }
        EntityRow holder;
        const StoreStatus taken =
            FetchEntityByName(db, row.key.major, row.key.typeNumber, newName, &holder);
        if (taken != StoreStatus::kMissing &&
            !(taken == StoreStatus::kFound && holder.key.ddId == ddId)) {
            return 0;
        }
        std::memset(row.record.name, 0, sizeof row.record.name);
        std::memcpy(row.record.name, newName.data(), newName.size());
        if (!UpdateEntity(db, row.record, row.memoReference) || !tx.Commit()) return 0;
        NoteStoreChange();
        return 1;
    });
}
