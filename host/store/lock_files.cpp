#include "host/store/lock_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <system_error>

#include "frame/host/store_file_names.h"
#include "host/store/control_blocks.h"
#include "host/store/performance_counters.h"
#include "host/store/read_snapshot.h"

namespace kivohost::store {
namespace {

// Lock files held by this process, by path, with their descriptors.
std::map<std::string, int>& HeldLocks() {
    static std::map<std::string, int> held;
    return held;
}

// The path of a named lock of the current encyclopedia; empty when none is open or attached.
std::string StoreLockPath(const std::string& name) {
    StoreSite site;
    if (!LocateStore(CurrentControlBlock(), &site)) return {};
    return site.databasePath + kStoreLocksFolderSuffix + "/" + name;
}

}  // namespace

bool TakeLockFile(const std::string& path) {
    auto& counters = Counters();
    ScopedTimer timer(counters.lockTimeMs);
    ++counters.lockCount;
    if (HeldLocks().count(path) != 0) return false;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    HeldLocks()[path] = fd;
    // What the lock guards is read as the last holder left it, not as an older snapshot
    // shows it.
    ReleaseReadSnapshots();
    return true;
}

bool ReleaseLockFile(const std::string& path) {
    const auto held = HeldLocks().find(path);
    if (held == HeldLocks().end()) return false;
    ::flock(held->second, LOCK_UN);
    ::close(held->second);
    HeldLocks().erase(held);
    return true;
}

bool TakeStoreLock(const std::string& name) {
    const std::string path = StoreLockPath(name);
    if (path.empty()) return false;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    return TakeLockFile(path);
}

bool ReleaseStoreLock(const std::string& name) {
    const std::string path = StoreLockPath(name);
    return !path.empty() && ReleaseLockFile(path);
}

std::string EntityLockName(DdId ddId) { return "entity-" + std::to_string(ddId); }

}  // namespace kivohost::store
