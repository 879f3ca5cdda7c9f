/*
 * Keeps the open store of each ControlBlock in one process-wide map keyed by the block's address,
 * and exports the calls that choose the current block and open or close its store. An open first
 * closes the block's earlier store, then resolves the path, obtains a connection, checks the
 * store's kind and registers the result last. A close takes the entry out of the map and hands its
 * connection on to be kept idle. The exported open and close calls run inside GuardedCall.
 */
#include "host/store/control_blocks.h"

#include <cstring>
#include <map>

#include "frame/host/kivo_store.h"
#include "host/store/folder_file_moves.h"
#include "host/store/guarded_call.h"
#include "host/store/idle_connections.h"
#include "host/store/performance_counters.h"
#include "host/store/store_errors.h"
#include "host/store/store_location.h"
#include "host/store/store_schema.h"

namespace kivohost::store {

namespace {

ControlBlock& DefaultControlBlock() {
    static ControlBlock block{};
    return block;
}

// Returns a reference to the pointer itself, so that KIVODBIO_SetControlBlock can assign through
// it. It starts at the default block, so it is not null before the host sets one.
ControlBlock*& Current() {
    static ControlBlock* current = &DefaultControlBlock();
    return current;
}

std::map<const ControlBlock*, std::unique_ptr<OpenStore>>& Stores() {
    static std::map<const ControlBlock*, std::unique_ptr<OpenStore>> stores;
    return stores;
}

// The field is read up to its size at most, since a text that fills it has no terminator.
std::string FieldText(const char* field, std::size_t size) {
    return std::string(field, strnlen(field, size));
}

}  // namespace

ControlBlock* CurrentControlBlock() {
    return Current();
}

// The pointer is valid until the block's store is closed or opened again. Entries of other blocks
// do not move it, because the map holds the store through a unique_ptr.
OpenStore* OpenStoreOf(const ControlBlock* cb) {
    auto found = Stores().find(cb);
    return found == Stores().end() ? nullptr : found->second.get();
}

int OpenStoreFor(ControlBlock* cb, const char* path) {
    if (cb == nullptr) return kOpenFailed;
    auto& counters = Counters();
    ScopedTimer timer(counters.openTimeMs);
    ++counters.openCount;
    // From here on the block has no store until the registration at the end, so a failed open
    // leaves it closed and does not bring the earlier store back.
    CloseStoreOf(cb);

    const EncyclopediaLocation where = LocationForPath(path, cb->namedStore != 0);
    std::string databasePath;
    OpenError code = kOpenOk;
    if (!ResolveLocation(where, &databasePath, &code, nullptr)) return code;
    auto store = std::make_unique<OpenStore>();
    store->db = TakeIdleConnection(databasePath);
    if (store->db != nullptr) {
        ClearStoreError();
    } else {
        store->db = Database::OpenExisting(databasePath, &code, nullptr);
    }
    if (store->db == nullptr) return code;
    // The kind is checked as a number before the cast, so that a negative value or one above
    // kNamed never becomes a StoreKind. On this return the new store is destroyed together with
    // its connection, which is not kept idle.
    std::int64_t kind = 0;
    if (!ReadMeta(*store->db, kMetaKind, &kind) || kind < 0 ||
        kind > static_cast<int>(StoreKind::kNamed)) {
        return kOpenDamaged;
    }
    store->kind = static_cast<StoreKind>(kind);
    if (!where.named) store->folder = TrimTrailingSeparators(where.place);
    // A diagram save that died after its commit has its file moved in place before anyone
    // reads the folder; a failure leaves the move for a later open.
    if (!store->filesInDatabase()) SettleFolderFiles(*store->db, store->folder, false, nullptr);
    Stores()[cb] = std::move(store);
    return kOpenOk;
}

void CloseStoreOf(const ControlBlock* cb) {
    const auto found = Stores().find(cb);
    if (found == Stores().end()) return;
    // The store's cursors give their statements back before the connection is kept.
    std::unique_ptr<Database> db = std::move(found->second->db);
    Stores().erase(found);
    KeepIdleConnection(std::move(db));
}

// False leaves folder, named and filesInDatabase of the site unset by this call, though
// databasePath may have been passed to ResolveLocation already.
bool LocateStore(const ControlBlock* cb, StoreSite* site) {
    if (cb == nullptr) return false;
    if (const OpenStore* store = OpenStoreOf(cb)) {
        site->databasePath = store->db->path();
        site->folder = store->folder;
        site->filesInDatabase = store->filesInDatabase();
        site->named = store->named();
        return true;
    }
    EncyclopediaLocation where;
    where.named = cb->namedStore != 0;
    where.place = where.named ? FieldText(cb->storeName, kStoreNameSize)
                              : FieldText(cb->storePath, kStorePathSize);
    if (where.place.empty()) return false;
    OpenError code = kOpenOk;
    if (!ResolveLocation(where, &site->databasePath, &code, nullptr)) return false;
    site->named = where.named;
    site->folder = where.named ? std::string() : TrimTrailingSeparators(where.place);
    // The kind stands in the database, which is not read here, so an unopened folder store is
    // judged by the block's filesViaStore flag.
    site->filesInDatabase = where.named || cb->filesViaStore != 0;
    return true;
}

}  // namespace kivohost::store

using namespace kivohost::store;

KIVO_HOST_API ControlBlock* KIVODBIO_GetControlBlock(void) {
    return CurrentControlBlock();
}

// Switching opens and closes nothing: the previous block's store stays in the map under its
// address. The caller can pass the returned block back to restore it.
KIVO_HOST_API ControlBlock* KIVODBIO_SetControlBlock(ControlBlock* cb) {
    ControlBlock* previous = Current();
    // A null block would leave the store without one: the host's own block takes its place.
    Current() = cb != nullptr ? cb : &DefaultControlBlock();
    return previous;
}

KIVO_HOST_API int Open_dB3_Databases(const char* path, int, int, int) {
    return GuardedCall(kGuardedFailure,
                       [&]() -> int { return OpenStoreFor(CurrentControlBlock(), path); });
}

KIVO_HOST_API int Close_dB3_Databases(int) {
    return GuardedCall(kGuardedFailure, [&]() -> int {
        CloseStoreOf(CurrentControlBlock());
        return 0;
    });
}

// Works on the given block and leaves the current one as it is; a null block yields kOpenFailed.
KIVO_HOST_API int Open_dB3_Databases_E(const char* path, ControlBlock* cb, int, int, int) {
    return GuardedCall(kGuardedFailure, [&]() -> int { return OpenStoreFor(cb, path); });
}

KIVO_HOST_API int Close_dB3_Databases_E(ControlBlock* cb, int) {
    return GuardedCall(kGuardedFailure, [&]() -> int {
        CloseStoreOf(cb);
        return 0;
    });
}
