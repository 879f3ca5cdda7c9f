/*
 * Serves reads, writes and seeks on a POSIX descriptor while keeping two positions in step: the
 * descriptor's own, and the caller's, which lags it by aheadEnd_ - aheadStart_ bytes. Small reads
 * are copied out of ahead_; a large one goes straight into the caller's memory once the buffer is
 * drained. A write or a successful seek leaves the buffer empty, so both positions agree again.
 */
#include "host/platform/posix_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

namespace kivohost {
namespace {

// The largest count one call moves: the result must fit the signed 32-bit return value.
constexpr std::uint32_t kMaxTransfer = std::numeric_limits<std::int32_t>::max();

// One read of the descriptor, repeated when a signal interrupts it.
ssize_t ReadOnce(int descriptor, char* bytes, std::uint32_t count) {
    ssize_t moved = 0;
    do {
        moved = ::read(descriptor, bytes, count);
    } while (moved < 0 && errno == EINTR);
    return moved;
}

}  // namespace

PosixFile::PosixFile(int descriptor) : descriptor_(descriptor) {}

// After an explicit Close() this does nothing, because descriptor_ is -1 by then; otherwise it
// keeps the descriptor from leaking.
PosixFile::~PosixFile() { Close(); }

// Must be called with the read-ahead empty, as it reads from the descriptor's position and not the
// caller's.
std::int32_t PosixFile::ReadDirect(char* bytes, std::uint32_t count) {
    std::uint32_t done = 0;
    while (done < count) {
        const ssize_t moved = ReadOnce(descriptor_, bytes + done, count - done);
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

std::int32_t PosixFile::Read(void* buffer, std::uint32_t count) {
    if (count > kMaxTransfer) {
        count = kMaxTransfer;
    }
    auto* bytes = static_cast<char*>(buffer);
    std::uint32_t done = 0;
    while (done < count) {
        // Equal indices mean an empty buffer, which is also the state before the first read.
        if (aheadStart_ == aheadEnd_) {
            const std::uint32_t left = count - done;
            // With 100 bytes buffered, a read of 10000 takes those 100 first; the 9900 left are at
            // least 8192 and bypass the buffer.
            if (left >= kReadAheadBytes) {
                const std::int32_t direct = ReadDirect(bytes + done, left);
                return direct < 0 ? -1 : static_cast<std::int32_t>(done) + direct;
            }
            if (!ahead_) {
                ahead_ = std::make_unique<char[]>(kReadAheadBytes);
            }
            // Asks for a full buffer even if the caller wants 4 bytes. A short read is fine: the
            // loop comes round again for what is still missing.
            const ssize_t moved = ReadOnce(descriptor_, ahead_.get(), kReadAheadBytes);
            if (moved < 0) {
                return -1;
            }
            if (moved == 0) {
                break;  // end of file
            }
            aheadStart_ = 0;
            aheadEnd_ = static_cast<std::uint32_t>(moved);
        }
        const std::uint32_t take = std::min(count - done, aheadEnd_ - aheadStart_);
        std::memcpy(bytes + done, ahead_.get() + aheadStart_, take);
        aheadStart_ += take;
        done += take;
    }
    return static_cast<std::int32_t>(done);
}

bool PosixFile::GiveBackReadAhead() {
    const std::uint32_t unread = aheadEnd_ - aheadStart_;
    // After 8192 bytes read ahead and 100 handed out, this moves back 8092. With nothing unread no
    // lseek is made, so a descriptor that cannot seek can still be written.
    if (unread != 0 && ::lseek(descriptor_, -static_cast<off_t>(unread), SEEK_CUR) < 0) {
        return false;
    }
    aheadStart_ = aheadEnd_ = 0;
    return true;
}

std::int32_t PosixFile::Write(const void* buffer, std::uint32_t count) {
    if (count > kMaxTransfer) {
        count = kMaxTransfer;
    }
    if (!GiveBackReadAhead()) {
        return -1;
    }
    const auto* bytes = static_cast<const char*>(buffer);
    std::uint32_t done = 0;
    while (done < count) {
        const ssize_t moved = ::write(descriptor_, bytes + done, count - done);
        if (moved < 0 && errno == EINTR) {
            continue;
        }
        // A result of 0 counts as failure too, or the loop could repeat without progress.
        if (moved <= 0) {
            return -1;
        }
        done += static_cast<std::uint32_t>(moved);
    }
    return static_cast<std::int32_t>(done);
}

std::int32_t PosixFile::Seek(std::int32_t offset, int origin) {
    int whence = 0;
    off_t target = offset;
    switch (origin) {
        case 0: whence = SEEK_SET; break;
        case 1:
            // The descriptor stands past the bytes read ahead; the caller counts from before.
            whence = SEEK_CUR;
            // With the descriptor at 8192 and the caller at 100, a relative seek by 10 becomes 10
            // - 8092 and lands at 110.
            target -= static_cast<off_t>(aheadEnd_ - aheadStart_);
            break;
        case 2: whence = SEEK_END; break;
        default: return -1;
    }
    const off_t position = ::lseek(descriptor_, target, whence);
    if (position < 0) {
        return -1;  // the descriptor has not moved: what was read ahead still follows
    }
    aheadStart_ = aheadEnd_ = 0;
    if (position > std::numeric_limits<std::int32_t>::max()) {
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
