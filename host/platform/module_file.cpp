// GetModuleFileNameA: a module is named by its load base address (dladdr's dli_fbase); the
// executable by a null module.
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <string>

#include "frame/host/win32.h"
#include "host/platform/bounded_text.h"

namespace kivohost {
namespace {

struct ModuleSearch {
    std::uintptr_t base = 0;
    std::string path;
};

// The address at which an object's first loadable segment is mapped: its dli_fbase.
std::uintptr_t MappedBase(const dl_phdr_info* info) {
    const std::uintptr_t pageMask = ~static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE) - 1);
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type == PT_LOAD) {
            return (info->dlpi_addr + info->dlpi_phdr[i].p_vaddr) & pageMask;
        }
    }
    return info->dlpi_addr;
}

std::string ExecutablePath() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path));
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof(path)) {
        return "";
    }
    return std::string(path, static_cast<std::size_t>(length));
}

int MatchModule(dl_phdr_info* info, std::size_t, void* data) {
    auto* search = static_cast<ModuleSearch*>(data);
    if (MappedBase(info) != search->base && info->dlpi_addr != search->base) {
        return 0;
    }
    const bool isExecutable = info->dlpi_name == nullptr || info->dlpi_name[0] == '\0';
    search->path = isExecutable ? ExecutablePath() : info->dlpi_name;
    return 1;
}

std::string ModulePath(HMODULE module) {
    if (module == nullptr) {
        return ExecutablePath();
    }
    ModuleSearch search;
    search.base = reinterpret_cast<std::uintptr_t>(module);
    dl_iterate_phdr(MatchModule, &search);
    return search.path;
}

}  // namespace
}  // namespace kivohost

// As on Windows, a name that does not fit is cut, terminated, and the result is the buffer's
// size, so that a caller can tell a cut name from a whole one.
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size) {
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    try {
        const std::string path = kivohost::ModulePath(module);
        if (path.empty()) {
            buffer[0] = '\0';
            return 0;
        }
        const std::size_t copied = kivohost::CopyTextBounded(path, buffer, size);
        return copied < path.size() ? size : static_cast<DWORD>(copied);
    } catch (...) {
        buffer[0] = '\0';
        return 0;
    }
}
