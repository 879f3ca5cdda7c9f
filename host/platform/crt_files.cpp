// _access, _sopen and _close of the C runtime, on POSIX calls. A descriptor of _sopen holds
// its share lock (share_lock.h) until _close.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "frame/host/win32.h"
#include "host/platform/share_lock.h"

namespace {

// The C runtime's open flags and permission bits.
constexpr int kCrtWriteOnly = 0x0001;
constexpr int kCrtReadWrite = 0x0002;
constexpr int kCrtAppend = 0x0008;
constexpr int kCrtCreate = 0x0100;
constexpr int kCrtTruncate = 0x0200;
constexpr int kCrtExclusive = 0x0400;
constexpr int kCrtAllowWrite = 0x0080;  // _S_IWRITE

int PosixOpenFlags(int crtFlags) {
    int flags = O_CLOEXEC;
    if ((crtFlags & kCrtReadWrite) != 0) {
        flags |= O_RDWR;
    } else if ((crtFlags & kCrtWriteOnly) != 0) {
        flags |= O_WRONLY;
    } else {
        flags |= O_RDONLY;
    }
    if ((crtFlags & kCrtAppend) != 0) flags |= O_APPEND;
    if ((crtFlags & kCrtCreate) != 0) flags |= O_CREAT;
    if ((crtFlags & kCrtExclusive) != 0) flags |= O_EXCL;
    return flags;  // truncation waits for the share lock
}

}  // namespace

int _access(const char* path, int mode) {
    int posixMode = 0;
    switch (mode) {
        case 0: posixMode = F_OK; break;
        case 2: posixMode = W_OK; break;
        case 4: posixMode = R_OK; break;
        case 6: posixMode = R_OK | W_OK; break;
        default: return -1;
    }
    if (path == nullptr) {
        return -1;
    }
    return ::access(path, posixMode) == 0 ? 0 : -1;
}

// Of the share flags only _SH_DENYRW excludes others; the other modes share the file. Text and
// binary mode are the same on this platform.
int _sopen(const char* path, int openFlags, int shareFlags, int permission) {
    if (path == nullptr) {
        errno = EINVAL;
        return -1;
    }
    const mode_t created = (permission & kCrtAllowWrite) != 0 ? 0666 : 0444;
    const int descriptor = ::open(path, PosixOpenFlags(openFlags), created);
    if (descriptor < 0) {
        return -1;
    }
    if (!kivohost::TakeShareLock(descriptor, shareFlags == _SH_DENYRW)) {
        ::close(descriptor);
        errno = EACCES;  // the runtime's sharing violation
        return -1;
    }
    if ((openFlags & kCrtTruncate) != 0 && ::ftruncate(descriptor, 0) != 0) {
        const int error = errno;
        ::close(descriptor);
        errno = error;
        return -1;
    }
    return descriptor;
}

int _close(int descriptor) { return ::close(descriptor) == 0 ? 0 : -1; }
