/*
 * Keeps processes apart with a flock on a file beside the database, exclusive or shared by mode.
 * Take polls for the lock until it gets it or the time runs out, and the open descriptor is the
 * hold itself until Release or the destructor closes it.
 */
#include "host/store/encyclopedia_use.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "frame/host/store_file_names.h"

namespace kivohost::store {

namespace {

// With a wait of 10 seconds this comes to about 100 tries.
constexpr auto kRetry = std::chrono::milliseconds(100);

std::string WhoIsInTheWay(UseMode mode) {
    return mode == UseMode::kAlone
               ? "a load run, a repair, a preview or an undo of another process is using the "
                 "encyclopedia"
               : "a repair or an undo of another process is using the encyclopedia";
}

}  // namespace

EncyclopediaUse::~EncyclopediaUse() { Release(); }

void EncyclopediaUse::Release() {
    if (fd_ < 0) return;
    ::close(fd_);  // gives the flock back
    fd_ = -1;
}

bool EncyclopediaUse::Take(const std::string& databasePath, UseMode mode,
                           const std::function<void()>& announce, std::string* refusal) {
    // An earlier hold goes first: a second open of the same file would conflict with it even
    // within one process. A failed Take therefore leaves nothing held.
    Release();
    const std::string path = databasePath + kStoreUseSuffix;
    // Closing on exec keeps a started program from inheriting the lock.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        *refusal = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    // Non-blocking, since a blocking flock could not keep the deadline.
    const int operation = (mode == UseMode::kAlone ? LOCK_EX : LOCK_SH) | LOCK_NB;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(kUseWaitSeconds);
    bool announced = false;
    while (::flock(fd, operation) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            *refusal = "cannot lock " + path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (std::chrono::steady_clock::now() >= giveUp) {
            *refusal = WhoIsInTheWay(mode) + " (waited " + std::to_string(kUseWaitSeconds) +
                       " seconds for it)";
            ::close(fd);
            return false;
        }
        if (!announced && announce) announce();
        announced = true;
        std::this_thread::sleep_for(kRetry);
    }
    fd_ = fd;
    return true;
}

}  // namespace kivohost::store
