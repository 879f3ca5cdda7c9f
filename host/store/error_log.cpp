// The store's error log, "error.log": a file of the encyclopedia, only ever appended to.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "frame/host/kivo_store.h"
#include "frame/host/store_file_names.h"
#include "host/store/guarded_call.h"
#include "host/store/control_blocks.h"
#include "host/store/store_files.h"
#include "host/store/table_file.h"

namespace {

constexpr const char* kErrorLogName = kStoreErrorLogName;

bool AppendToFolderFile(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return written == bytes.size();
}

}  // namespace

using namespace kivohost::store;

// Appends the text and CR LF to the error log of the current control block's encyclopedia;
// nothing happens when no encyclopedia is attached.
KIVO_HOST_API void ErrorLog(const char* text) {
    GuardedCall([&] {
        StoreSite site;
        if (text == nullptr || !LocateStore(CurrentControlBlock(), &site)) return;
        const std::string line = std::string(text) + "\r\n";
        if (site.filesInDatabase) {
            AppendTableFile(site.databasePath, kErrorLogName, line);
        } else {
            AppendToFolderFile(FolderFilePath(site, kErrorLogName), line);
        }
    });
}
