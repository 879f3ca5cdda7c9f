#include "host/platform/posix_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <limits>

namespace kivohost {
namespace {

// The largest count one call moves: the result must fit the signed 32-bit return value.
constexpr std::uint32_t kMaxTransfer = std::numeric_limits<std::int32_t>::max();

}  // namespace

PosixFile::PosixFile(int descriptor) : descriptor_(descriptor) {}

PosixFile::~PosixFile() { Close(); }

std::int32_t PosixFile::Read(void* buffer, std::uint32_t count) {
    if (count > kMaxTransfer) {
        count = kMaxTransfer;
    }
    auto* bytes = static_cast<char*>(buffer);
    std::uint32_t done = 0;
    while (done < count) {
        const ssize_t moved = ::read(descriptor_, bytes + done, count - done);
        if (moved < 0 && errno == EINTR) {
            continue;
        }
        if (moved < 0) {
            return -1;
        }
        if (moved == 0) {
            break;  // end of file
        }
        done += static_cast<std::uint32_t>(moved);
    }
    return static_cast<std::int32_t>(done);
}

std::int32_t PosixFile::Write(const void* buffer, std::uint32_t count) {
    if (count > kMaxTransfer) {
        count = kMaxTransfer;
    }
    const auto* bytes = static_cast<const char*>(buffer);
    std::uint32_t done = 0;
    while (done < count) {
        const ssize_t moved = ::write(descriptor_, bytes + done, count - done);
        if (moved < 0 && errno == EINTR) {
            continue;
        }
        if (moved <= 0) {
            return -1;
        }
        done += static_cast<std::uint32_t>(moved);
    }
    return static_cast<std::int32_t>(done);
}

std::int32_t PosixFile::Seek(std::int32_t offset, int origin) {
    int whence = 0;
    switch (origin) {
        case 0: whence = SEEK_SET; break;
        case 1: whence = SEEK_CUR; break;
        case 2: whence = SEEK_END; break;
        default: return -1;
    }
    const off_t position = ::lseek(descriptor_, offset, whence);
    if (position < 0 || position > std::numeric_limits<std::int32_t>::max()) {
        return -1;
    }
    return static_cast<std::int32_t>(position);
}

int PosixFile::Close() {
    if (descriptor_ < 0) {
        return 0;
    }
    const int result = ::close(descriptor_);
    descriptor_ = -1;
    return result == 0 ? 0 : -1;
}

}  // namespace kivohost
