// The platform's table of open files. A handle (HFILE) names an entry; the entry is either a
// file of the operating system or a file that the store keeps inside its database, so that
// _lread, _lwrite, _llseek and _lclose serve both alike.
#pragma once

#include <cstdint>
#include <memory>

#include "frame/host/kivo_store.h"

namespace kivohost {

class FileBackend {
public:
    virtual ~FileBackend() = default;
    // Each returns what the matching _l call returns: bytes moved, the new offset, or -1.
    virtual std::int32_t Read(void* buffer, std::uint32_t count) = 0;
    virtual std::int32_t Write(const void* buffer, std::uint32_t count) = 0;
    virtual std::int32_t Seek(std::int32_t offset, int origin) = 0;
    // Ends the file: flushes what it holds. Returns 0, or -1 when that failed.
    virtual int Close() = 0;
};

// Enters a file into the table and returns its handle, or HFILE_ERROR when the table is full.
HFILE RegisterFile(std::unique_ptr<FileBackend> file);

}  // namespace kivohost
