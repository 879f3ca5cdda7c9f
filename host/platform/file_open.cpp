// _lopen and _lcreat: files of the operating system entered into the platform's file table,
// each holding its share lock (share_lock.h) while it is open.
#include <fcntl.h>
#include <sys/stat.h>

#include <unistd.h>

#include <memory>

#include "frame/host/win32.h"
#include "host/platform/posix_file.h"
#include "host/platform/share_lock.h"

namespace kivohost {
namespace {

constexpr int kAccessBits = 0x3;       // OF_READ, OF_WRITE, OF_READWRITE
constexpr int kShareBits = 0x70;       // OF_SHARE_*
constexpr int kReadOnlyAttribute = 0x1;

// Enters an open descriptor into the file table once it holds its share lock; `truncate`
// empties the file then, and only then, so that a file held by another is never emptied.
HFILE RegisterDescriptor(int descriptor, bool exclusive, bool truncate) {
    if (descriptor < 0) {
        return HFILE_ERROR;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode) ||
        !TakeShareLock(descriptor, exclusive) || (truncate && ::ftruncate(descriptor, 0) != 0)) {
        ::close(descriptor);  // a folder is no file to read or write; a held file stays held
        return HFILE_ERROR;
    }
    try {
        return RegisterFile(std::make_unique<PosixFile>(descriptor));
    } catch (...) {
        return HFILE_ERROR;
    }
}

}  // namespace
}  // namespace kivohost

HFILE _lopen(const char* path, int mode) {
    if (path == nullptr || (mode & ~(kivohost::kAccessBits | kivohost::kShareBits)) != 0) {
        return HFILE_ERROR;
    }
    int flags = O_CLOEXEC;
    switch (mode & kivohost::kAccessBits) {
        case OF_READ: flags |= O_RDONLY; break;
        case OF_WRITE: flags |= O_WRONLY; break;
        case OF_READWRITE: flags |= O_RDWR; break;
        default: return HFILE_ERROR;
    }
    const bool exclusive = (mode & kivohost::kShareBits) == OF_SHARE_EXCLUSIVE;
    return kivohost::RegisterDescriptor(::open(path, flags), exclusive, false);
}

HFILE _lcreat(const char* path, int attributes) {
    if (path == nullptr) {
        return HFILE_ERROR;
    }
    const mode_t permission = (attributes & kivohost::kReadOnlyAttribute) != 0 ? 0444 : 0666;
    return kivohost::RegisterDescriptor(::open(path, O_RDWR | O_CREAT | O_CLOEXEC, permission),
                                        false, true);
}
