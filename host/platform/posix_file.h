// A file of the operating system as an entry of the platform's file table.
#pragma once

#include <cstdint>

#include "host/platform/file_table.h"

namespace kivohost {

class PosixFile final : public FileBackend {
public:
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
    int descriptor_;
};

}  // namespace kivohost
