#include "host/store/memos.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "frame/host/kivo_store.h"
#include "host/store/guarded_call.h"
#include "host/store/entity_delivery.h"

namespace kivohost::store {

StoreStatus ReadMemo(Database& db, std::uint32_t reference, std::string* text) {
    Statement s = db.Prepare("SELECT text FROM memo WHERE ref = ?");
    s.Bind(1, reference);
    if (!s.Step()) return s.failed() ? StoreStatus::kFailed : StoreStatus::kMissing;
    *text = std::string(s.Blob(0));
    return StoreStatus::kFound;
}

bool WriteMemo(Database& db, std::uint32_t reference, std::string_view text) {
    return db.Prepare("INSERT OR REPLACE INTO memo(ref, text) VALUES(?, ?)")
        .Bind(1, reference)
        .BindBlob(2, text)
        .Run();
}

std::uint32_t NewMemoReference(Database& db) {
    Statement s = db.Prepare(
        "SELECT MAX(IFNULL((SELECT MAX(ref) FROM memo), 0),"
        " IFNULL((SELECT MAX(memoref) FROM entity), 0))");
    if (!s.Step()) return 0;
    const std::int64_t highest = s.Int(0);
    if (highest < 0 || highest >= std::numeric_limits<std::uint32_t>::max()) return 0;
    return static_cast<std::uint32_t>(highest + 1);
}

bool CountMemoUsers(Database& db, std::uint32_t reference, std::int64_t* count) {
    Statement s = db.Prepare("SELECT COUNT(*) FROM entity WHERE memoref = ?");
    s.Bind(1, reference);
    if (!s.Step()) return false;
    *count = s.Int(0);
    return true;
}

bool DeleteMemoIfUnused(Database& db, std::uint32_t reference) {
    std::int64_t users = 0;
    if (reference == 0 || !CountMemoUsers(db, reference, &users)) return reference == 0;
    if (users > 0) return true;
    return db.Prepare("DELETE FROM memo WHERE ref = ?").Bind(1, reference).Run();
}

void SetMemoReferenceText(ControlBlock* cb, const OpenStore& store, std::uint32_t reference) {
    std::memset(cb->memoReference, 0, sizeof cb->memoReference);
    if (store.named()) return;
    char digits[16] = {};
    const int length = std::snprintf(digits, sizeof digits, "%u", reference);
    std::memcpy(cb->memoReference, digits,
                std::min<std::size_t>(static_cast<std::size_t>(length), sizeof cb->memoReference));
}

std::string_view BoundedMemoText(const char* memo) {
    if (memo == nullptr) return {};
    return std::string_view(memo, strnlen(memo, static_cast<std::size_t>(kMemoTextLimit)));
}

}  // namespace kivohost::store

using namespace kivohost::store;

// Reads the memo of the entity read last (by the iteration or by a lookup by ddId).
KIVO_HOST_API int KIVODBIO_ReadEntityMemo(ControlBlock* cb, char* memo, int) {
    return GuardedCall(kGuardedFailure, [&]() -> int {
        constexpr int kNoEntityRead = 1;
        constexpr int kMemoUnreadable = 2;
        OpenStore* store = OpenStoreOf(cb);
        if (store == nullptr || memo == nullptr || !store->hasLastRead) return kNoEntityRead;
        EntityRow row;
        const StoreStatus entity = FetchStoreEntity(*store, store->lastRead, &row);
        if (entity != StoreStatus::kFound) return ResultOf(entity, kNoEntityRead);
        SetMemoReferenceText(cb, *store, row.memoReference);
        std::string text;
        if (row.memoReference != 0) {
            const StoreStatus memoStatus = ReadMemo(*store->db, row.memoReference, &text);
            if (memoStatus != StoreStatus::kFound) return ResultOf(memoStatus, kMemoUnreadable);
        }
        const std::size_t length = std::min(text.size(), static_cast<std::size_t>(kMemoTextLimit));
        std::memcpy(memo, text.data(), length);
        memo[length] = '\0';
        return 0;
    });
}
