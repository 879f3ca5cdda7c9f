// The encyclopedia lock, held across processes: a lock file beside the database
// ("<database>.lock").
#include <string>

#include "frame/host/kivo_store.h"
#include "frame/host/store_file_names.h"
#include "host/store/guarded_call.h"
#include "host/store/lock_files.h"
#include "host/store/control_blocks.h"
#include "host/store/store_location.h"

namespace {

using namespace kivohost::store;

int TakeLock(const std::string& databasePath) {
    return TakeLockFile(databasePath + kStoreLockSuffix) ? 1 : 0;
}

int ReleaseLock(const std::string& databasePath) {
    return ReleaseLockFile(databasePath + kStoreLockSuffix) ? 1 : 0;
}

int TakeOrRelease(const std::string& databasePath, int take) {
    return take != 0 ? TakeLock(databasePath) : ReleaseLock(databasePath);
}

}  // namespace

// Non-zero when taken (take 1) or given back (take 0); the path names the encyclopedia as
// Open_dB3_Databases_E takes it for cb.
KIVO_HOST_API int bGetLockEncyclopediaPath_E(const char* path, int take, int, int,
                                             ControlBlock* cb) {
    return GuardedCall(0, [&]() -> int {
        const bool named = cb != nullptr && cb->namedStore != 0;
        std::string databasePath;
        OpenError code = kOpenOk;
        if (!ResolveLocation(LocationForPath(path, named), &databasePath, &code, nullptr)) return 0;
        return TakeOrRelease(databasePath, take);
    });
}

// The same lock, on the current control block's encyclopedia.
KIVO_HOST_API int bGetLockEncyclopedia(int take, int, int) {
    return GuardedCall(0, [&]() -> int {
        StoreSite site;
        if (!LocateStore(CurrentControlBlock(), &site)) return 0;
        return TakeOrRelease(site.databasePath, take);
    });
}
