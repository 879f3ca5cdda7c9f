// The table of open files behind the _l calls. Handles count up from 1 and are never handed
// out again while their file is open. A call works on its own reference to the file, outside
// the table's lock, so that a slow file or a file that itself opens files blocks nobody.
#include "host/platform/file_table.h"

#include <limits>
#include <map>
#include <memory>
#include <mutex>

#include "frame/host/win32.h"

namespace kivohost {
namespace {

constexpr std::size_t kMaxOpenFiles = 4096;

std::mutex gFileMutex;
std::map<HFILE, std::shared_ptr<FileBackend>> gOpenFiles;
HFILE gLastHandle = 0;

std::shared_ptr<FileBackend> FindFile(HFILE handle) {
    std::lock_guard lock(gFileMutex);
    const auto found = gOpenFiles.find(handle);
    return found == gOpenFiles.end() ? nullptr : found->second;
}

std::shared_ptr<FileBackend> RemoveFile(HFILE handle) {
    std::lock_guard lock(gFileMutex);
    const auto found = gOpenFiles.find(handle);
    if (found == gOpenFiles.end()) {
        return nullptr;
    }
    std::shared_ptr<FileBackend> file = std::move(found->second);
    gOpenFiles.erase(found);
    return file;
}

// The next positive handle not in use; the caller holds gFileMutex and has checked that the
// table is not full.
HFILE NextFreeHandle() {
    do {
        gLastHandle = gLastHandle == std::numeric_limits<HFILE>::max() ? 1 : gLastHandle + 1;
    } while (gOpenFiles.contains(gLastHandle));
    return gLastHandle;
}

}  // namespace

HFILE RegisterFile(std::unique_ptr<FileBackend> file) {
    if (file == nullptr) {
        return HFILE_ERROR;
    }
    try {
        std::unique_lock lock(gFileMutex);
        if (gOpenFiles.size() >= kMaxOpenFiles) {
            lock.unlock();
            file->Close();
            return HFILE_ERROR;
        }
        const HFILE handle = NextFreeHandle();
        gOpenFiles.emplace(handle, std::move(file));
        return handle;
    } catch (...) {
        return HFILE_ERROR;
    }
}

}  // namespace kivohost

UINT _lread(HFILE handle, void* buffer, UINT count) {
    const auto file = kivohost::FindFile(handle);
    if (file == nullptr || (buffer == nullptr && count > 0)) {
        return static_cast<UINT>(-1);
    }
    return static_cast<UINT>(file->Read(buffer, count));
}

UINT _lwrite(HFILE handle, const char* buffer, UINT count) {
    const auto file = kivohost::FindFile(handle);
    if (file == nullptr || (buffer == nullptr && count > 0)) {
        return static_cast<UINT>(-1);
    }
    return static_cast<UINT>(file->Write(buffer, count));
}

LONG _llseek(HFILE handle, LONG offset, int origin) {
    const auto file = kivohost::FindFile(handle);
    return file == nullptr ? -1 : file->Seek(offset, origin);
}

HFILE _lclose(HFILE handle) {
    const auto file = kivohost::RemoveFile(handle);
    return file == nullptr ? HFILE_ERROR : file->Close();
}
