// _access and _sopen of the C runtime, on POSIX calls.
#include <fcntl.h>
#include <unistd.h>

#include "frame/host/win32.h"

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
    if ((crtFlags & kCrtTruncate) != 0) flags |= O_TRUNC;
    if ((crtFlags & kCrtExclusive) != 0) flags |= O_EXCL;
    return flags;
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

// Share flags have no POSIX counterpart and are not enforced; text and binary mode are the same
// on this platform.
int _sopen(const char* path, int openFlags, int /*shareFlags*/, int permission) {
    if (path == nullptr) {
        return -1;
    }
    const mode_t created = (permission & kCrtAllowWrite) != 0 ? 0666 : 0444;
    const int descriptor = ::open(path, PosixOpenFlags(openFlags), created);
    return descriptor < 0 ? -1 : descriptor;
}
