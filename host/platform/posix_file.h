// A file of the operating system as an entry of the platform's file table.
//
// Reads go through a buffer: callers read files a field at a time (a diagram file of 10 KB
// in some 400 reads of 2 to 400 bytes), and a system call per field would cost more than all
// else they do with the file. The buffer holds bytes ahead of the caller's position only; a
// write or a seek first puts the descriptor back where the caller is and drops them, so
// writes land where the caller expects and a read after them sees what was written.
#pragma once

#include <cstdint>
#include <memory>

#include "host/platform/file_table.h"

namespace kivohost {

class PosixFile final : public FileBackend {
public:
    // Bytes read ahead at most, and the smallest read that bypasses the buffer.
    static constexpr std::uint32_t kReadAheadBytes = 8192;

    // Takes ownership of an open descriptor.
    explicit PosixFile(int descriptor);
    ~PosixFile() override;
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    std::int32_t Read(void* buffer, std::uint32_t count) override;
    std::int32_t Write(const void* buffer, std::uint32_t count) override;
    std::int32_t Seek(std::int32_t offset, int origin) override;
    int Close() override;

private:
    // Moves the descriptor back over the bytes read ahead and not handed out, and drops them.
    // False when the descriptor could not be moved; the bytes are kept then.
    bool GiveBackReadAhead();
    // Reads into the caller's buffer directly, looping over short reads; -1 on an error.
    std::int32_t ReadDirect(char* bytes, std::uint32_t count);

    int descriptor_;
    std::unique_ptr<char[]> ahead_;  // made at the first buffered read
    std::uint32_t aheadStart_ = 0;   // the next byte to hand out
    std::uint32_t aheadEnd_ = 0;     // one past the last byte read ahead
};

}  // namespace kivohost
