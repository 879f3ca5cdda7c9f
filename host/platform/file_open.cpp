// _lopen and _lcreat: files of the operating system entered into the platform's file table,
// each holding its share lock (share_lock.h) while it is open.
#include <fcntl.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cerrno>
#include <memory>

#include "frame/host/win32.h"
#include "host/platform/last_error.h"
#include "host/platform/posix_file.h"
#include "host/platform/share_lock.h"

namespace kivohost {
namespace {

constexpr int kAccessBits = 0x3;       // OF_READ, OF_WRITE, OF_READWRITE
constexpr int kShareBits = 0x70;       // OF_SHARE_*
constexpr int kReadOnlyAttribute = 0x1;

// Fails an open with `error` as the thread's latest error; an open descriptor is closed.
HFILE FailOpen(int descriptor, int error) {
    if (descriptor >= 0) ::close(descriptor);
    NoteLastError(error);
    return HFILE_ERROR;
}

// The error of a descriptor that could not be entered: a folder is no file to read or write,
// and a file that another open holds is busy, as Windows refuses it for sharing.
int EntryError(int descriptor, bool exclusive, bool truncate) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) return errno;
    if (S_ISDIR(status.st_mode)) return EISDIR;
    if (!TakeShareLock(descriptor, exclusive)) return EBUSY;
    if (truncate && ::ftruncate(descriptor, 0) != 0) return errno;
    return 0;
}

// Enters an open descriptor into the file table once it holds its share lock; `truncate`
// empties the file then, and only then, so that a file held by another is never emptied.
HFILE RegisterDescriptor(int descriptor, bool exclusive, bool truncate) {
    if (descriptor < 0) return FailOpen(descriptor, errno);
    if (const int error = EntryError(descriptor, exclusive, truncate); error != 0) {
        return FailOpen(descriptor, error);
    }
    try {
        return RegisterFile(std::make_unique<PosixFile>(descriptor));
    } catch (...) {
        NoteLastError(ENOMEM);
        return HFILE_ERROR;
    }
}

}  // namespace
}  // namespace kivohost

HFILE _lopen(const char* path, int mode) {
    if (path == nullptr || (mode & ~(kivohost::kAccessBits | kivohost::kShareBits)) != 0) {
        return kivohost::FailOpen(-1, EINVAL);
    }
    int flags = O_CLOEXEC;
    switch (mode & kivohost::kAccessBits) {
        case OF_READ: flags |= O_RDONLY; break;
        case OF_WRITE: flags |= O_WRONLY; break;
        case OF_READWRITE: flags |= O_RDWR; break;
        default: return kivohost::FailOpen(-1, EINVAL);
    }
    const bool exclusive = (mode & kivohost::kShareBits) == OF_SHARE_EXCLUSIVE;
    return kivohost::RegisterDescriptor(::open(path, flags), exclusive, false);
}

HFILE _lcreat(const char* path, int attributes) {
    if (path == nullptr) {
        return kivohost::FailOpen(-1, EINVAL);
    }
    const mode_t permission = (attributes & kivohost::kReadOnlyAttribute) != 0 ? 0444 : 0666;
    return kivohost::RegisterDescriptor(::open(path, O_RDWR | O_CREAT | O_CLOEXEC, permission),
                                        false, true);
}
