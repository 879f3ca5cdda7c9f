// _lopen and _lcreat: files of the operating system entered into the platform's file table.
#include <fcntl.h>
#include <sys/stat.h>

#include <unistd.h>

#include <memory>

#include "frame/host/win32.h"
#include "host/platform/posix_file.h"

namespace kivohost {
namespace {

constexpr int kAccessBits = 0x3;       // OF_READ, OF_WRITE, OF_READWRITE
constexpr int kShareBits = 0x70;       // OF_SHARE_*: POSIX has no share modes to honour
constexpr int kReadOnlyAttribute = 0x1;

HFILE RegisterDescriptor(int descriptor) {
    if (descriptor < 0) {
        return HFILE_ERROR;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
        ::close(descriptor);  // a folder is no file to read or write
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
    return kivohost::RegisterDescriptor(::open(path, flags));
}

HFILE _lcreat(const char* path, int attributes) {
    if (path == nullptr) {
        return HFILE_ERROR;
    }
    const mode_t permission = (attributes & kivohost::kReadOnlyAttribute) != 0 ? 0444 : 0666;
    return kivohost::RegisterDescriptor(
        ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, permission));
}
