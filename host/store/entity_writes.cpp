// Writing entities: change, add, delete, each in one transaction together with its memo.
#include <cstring>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_store.h"
#include "host/store/guarded_call.h"
#include "host/store/entity_delivery.h"
#include "host/store/memos.h"
#include "host/store/store_errors.h"
#include "host/store/store_schema.h"

namespace kivohost::store {

namespace {

constexpr int kEntityExists = 2;

// Puts `text` under the entity's own memo reference. A reference that another entity shares
// is left to that entity and the text goes under a new one, so no other memo changes.
bool ReplaceMemo(Database& db, std::uint32_t* reference, std::string_view text) {
    std::int64_t users = 0;
    if (*reference != 0 && !CountMemoUsers(db, *reference, &users)) return false;
    if (*reference == 0 || users > 1) {
        *reference = NewMemoReference(db);
        if (*reference == 0) return false;
    }
    return WriteMemo(db, *reference, text);
}

}  // namespace

}  // namespace kivohost::store

using namespace kivohost::store;

// memoFlag 1 replaces the entity's memo with `memo`. Any other value replaces it only with a
// text that is not empty: a caller that hands an empty text with it (a rename that carries
// no memo) keeps the stored memo and cannot lose it by accident.
KIVO_HOST_API int KIVODBIO_ChangeEntity(ControlBlock* cb, EntityRecord* record, int memoFlag,
                                        const char* memo, int) {
    return GuardedCall(kGuardedFailure, [&]() -> int {
        OpenStore* store = OpenStoreOf(cb);
        if (store == nullptr || record == nullptr) return kStoreNotOpen;
        Database& db = *store->db;
        WriteTransaction tx(db);
        if (!tx.started()) return kStoreFailed;
        EntityRow row;
        const StoreStatus found = FetchEntityById(db, record->ddId, &row);
        if (found != StoreStatus::kFound)
            return found == StoreStatus::kMissing ? kEntityMissing : kStoreFailed;
        std::uint32_t reference = row.memoReference;
        const bool replaceMemo = memoFlag == 1 || (memo != nullptr && memo[0] != '\0');
        if (replaceMemo && !ReplaceMemo(db, &reference, BoundedMemoText(memo)))
            return kStoreFailed;
        if (!UpdateEntity(db, *record, reference) || !tx.Commit()) return kStoreFailed;
        NoteStoreChange();
        return 0;
    });
}

// Adds an entity with a memo of its own (an empty one when memo is null). A record with
// ddId 0 receives the next ddId of the store's counter, written back into the record; the
// counter is raised to every higher ddId added.
KIVO_HOST_API int Add_dB_Entity(ControlBlock* cb, EntityRecord* record, const char* memo, int) {
    return GuardedCall(kGuardedFailure, [&]() -> int {
        OpenStore* store = OpenStoreOf(cb);
        if (store == nullptr || record == nullptr) return kStoreNotOpen;
        Database& db = *store->db;
        WriteTransaction tx(db);
        std::int64_t counter = 0;
        if (!tx.started() || !ReadMeta(db, kMetaCounter0, &counter)) return kStoreFailed;
        if (record->ddId == 0) {
            if (counter >= 0xFFFFFFFFLL) return kStoreFailed;
            record->ddId = static_cast<DdId>(counter + 1);
        }
        EntityRow existing;
        const StoreStatus found = FetchEntityById(db, record->ddId, &existing);
        if (found != StoreStatus::kMissing)
            return found == StoreStatus::kFound ? kEntityExists : kStoreFailed;
        const std::uint32_t reference = NewMemoReference(db);
        if (reference == 0 || !WriteMemo(db, reference, BoundedMemoText(memo)) ||
            !InsertEntity(db, *record, reference)) {
            return kStoreFailed;
        }
        if (record->ddId > counter && !WriteMeta(db, kMetaCounter0, record->ddId))
            return kStoreFailed;
        if (!tx.Commit()) return kStoreFailed;
        NoteStoreChange();
        return 0;
    });
}

// Deletes the entity and its memo (unless another entity shares it); its relationships stay.
KIVO_HOST_API int KIVODBIO_DeleteEntity(ControlBlock* cb, DdId ddId, int) {
    return GuardedCall(kGuardedFailure, [&]() -> int {
        OpenStore* store = OpenStoreOf(cb);
        if (store == nullptr) return kStoreNotOpen;
        Database& db = *store->db;
        WriteTransaction tx(db);
        if (!tx.started()) return kStoreFailed;
        EntityRow row;
        const StoreStatus found = FetchEntityById(db, ddId, &row);
        if (found != StoreStatus::kFound)
            return found == StoreStatus::kMissing ? kEntityMissing : kStoreFailed;
        if (!DeleteEntityRow(db, ddId) || !DeleteMemoIfUnused(db, row.memoReference) ||
            !tx.Commit()) {
            return kStoreFailed;
        }
        NoteStoreChange();
        return 0;
    });
}

// Converts a diagram file's 16-bit entity: the named fields, nothing else.
KIVO_HOST_API void Copy16To32Entity(const Entity16* source, EntityRecord* record, int) {
    GuardedCall([&] {
        if (source == nullptr || record == nullptr) return;
        std::memset(record, 0, sizeof *record);
        record->refSymbol = source->refSymbol;
        const std::size_t length = strnlen(source->name, kEntityNameMax);
        std::memcpy(record->name, source->name, length);
        record->ddId = source->ddId;
        record->definitionId = source->definitionId;
        record->majorType = source->majorType;
        record->minorType = source->minorType;
        record->typeNumber = source->minorType;
    });
}
