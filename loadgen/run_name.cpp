#include "loadgen/run_name.h"

#include <cstring>

#include "loadgen/load_gen_state.h"
#include "loadgen/log_folder.h"

namespace {

// Read no further than this, so that an unterminated or overlong name is refused safely.
bool FitsRunName(const char* runName) {
    return std::memchr(runName, '\0', kRunNameSize) != nullptr;
}

}  // namespace

bool IsUsableRunName(const char* runName) {
    if (runName == nullptr || runName[0] == '\0' || !FitsRunName(runName)) return false;
    if (std::strpbrk(runName, "/\\:") != nullptr) return false;
    if (std::strcmp(runName, "..") == 0) return false;
    char path[kLogPathSize];
    // Both files have four-character extensions: one test covers both.
    return BuildLogPath(path, runName, ".LOG");
}
