#include "loadgen/run/run_name.h"

#include <cstring>

#include "loadgen/output/log_folder.h"

bool IsUsableRunName(const char* folder, const char* runName) {
    if (runName == nullptr) return false;
    // Read no further than this, so that an unterminated or overlong name is refused safely.
    const void* end = std::memchr(runName, '\0', kLongestRunName + 1);
    if (end == nullptr) return false;
    if (!IsPlainRunName(std::string_view(runName, static_cast<const char*>(end) - runName))) {
        return false;
    }
    char path[kLogPathSize];
    // Both files have four-character extensions: one test covers both.
    return BuildLogPath(path, folder, runName, ".LOG");
}
