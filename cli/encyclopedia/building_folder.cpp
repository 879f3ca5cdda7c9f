/*
 * Makes, locks and removes the folder a new encyclopedia is built in. The lock hangs on an open
 * descriptor, which the system closes when the process dies, so a folder whose lock can be taken
 * has lost its maker. Make takes the lock and Remove gives it back, while RemoveLeftoverBuilding
 * uses the same lock to tell a leftover from a folder in use.
 */
#include "cli/encyclopedia/building_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "frame/host/store_file_names.h"

namespace kivocli {

namespace {

namespace fs = std::filesystem;

// The folder opened and locked without waiting; -1 when it cannot be opened or another
// holds its lock (*busy then).
int LockFolder(const std::string& path, bool* busy) {
    *busy = false;
    // Close-on-exec keeps the descriptor out of programs started meanwhile, which would otherwise
    // hold the lock on after this process ends.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    *busy = errno == EWOULDBLOCK;
    ::close(fd);
    return -1;
}

std::string BusyError(const std::string& path) {
    return "an encyclopedia is being created in " + path + " by another process";
}

}  // namespace

std::string BuildingFolderOf(const std::string& databasePath) {
    return databasePath + kStoreBuildingSuffix;
}

BuildingFolder::~BuildingFolder() { Remove(); }

bool BuildingFolder::Make(const std::string& path, std::string* error) {
    std::error_code ec;
    // A failure here is not reported on its own: the mkdir below then fails and gives the reason.
    // mkdir also fails on an existing folder, so of two makers only one gets through.
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (::mkdir(path.c_str(), 0777) != 0) {
        *error = errno == EEXIST ? BusyError(path)
                                 : "cannot create folder " + path + ": " + std::strerror(errno);
        return false;
    }
    bool busy = false;
    lock_ = LockFolder(path, &busy);
    if (lock_ < 0) {
        *error = busy ? BusyError(path) : "cannot open folder " + path + ": " + std::strerror(errno);
        return false;
    }
    path_ = path;
    return true;
}

void BuildingFolder::Remove() {
    // Makes a repeated call harmless, as when the destructor follows an explicit Remove.
    if (lock_ < 0) return;
    struct stat held {};
    struct stat named {};
    // Another creation that found this folder's maker gone may have made its own in its place.
    if (::fstat(lock_, &held) == 0 && ::stat(path_.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ::close(lock_);
    lock_ = -1;
}

bool RemoveLeftoverBuilding(const std::string& path, bool* left, std::string* error) {
    std::error_code ec;
    *left = fs::exists(fs::symlink_status(path, ec));
    if (!*left) return true;
    bool busy = false;
    const int fd = LockFolder(path, &busy);
    if (busy) {
        *error = BusyError(path);
        return false;
    }
    // The lock, where it was obtained, is held until the folder is gone.
    fs::remove_all(path, ec);
    if (fd >= 0) ::close(fd);
    if (ec) {
        *error = "cannot remove " + path + ", left by a creation that did not finish: " +
                 ec.message();
        return false;
    }
    return true;
}

}  // namespace kivocli
