// The encyclopedia lock, held across processes: an exclusive flock on a lock file beside the
// database ("<database>.lock"). A holder that dies releases it with its process. The lock is
// exclusive within a process too: a second take is refused until the first is given back.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <map>
#include <string>

#include "frame/host/kivo_store.h"
#include "frame/host/store_file_names.h"
#include "host/store/guarded_call.h"
#include "host/store/control_blocks.h"
#include "host/store/performance_counters.h"
#include "host/store/store_location.h"

namespace {

using namespace kivohost::store;

// Lock files held by this process, by database path.
std::map<std::string, int>& HeldLocks() {
    static std::map<std::string, int> held;
    return held;
}

int TakeLock(const std::string& databasePath) {
    auto& counters = Counters();
    ScopedTimer timer(counters.lockTimeMs);
    ++counters.lockCount;
    if (HeldLocks().count(databasePath) != 0) return 0;
    const std::string lockPath = databasePath + kStoreLockSuffix;
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return 0;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return 0;
    }
    HeldLocks()[databasePath] = fd;
    return 1;
}

int ReleaseLock(const std::string& databasePath) {
    auto held = HeldLocks().find(databasePath);
    if (held == HeldLocks().end()) return 0;
    ::flock(held->second, LOCK_UN);
    ::close(held->second);
    HeldLocks().erase(held);
    return 1;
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
