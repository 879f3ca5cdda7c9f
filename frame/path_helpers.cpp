#include "frame/path_helpers.h"

#include <cstring>

#include "frame/host/records.h"
#include "frame/host/win32.h"
#include "frame/messages.h"
#include "frame/report_format.h"

namespace {

// Any path that the host holds fits: its path buffers have this size.
constexpr std::size_t kPathBufferSize = kStorePathSize;

bool EndsInSeparator(const char* path) {
    const std::size_t length = std::strlen(path);
    return length > 0 && path[length - 1] == kPathSeparator;
}

bool IsDriveLetterAndColon(const char* path) {
    const char letter = path[0];
    const bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
    return isLetter && path[1] == ':' && path[2] == '\0';
}

}  // namespace

void EnsureTrailingSeparator(char* path, std::size_t size) {
    if (EndsInSeparator(path)) return;
    const char* separator = MessageText(kMsgPathSeparator);
    if (std::strlen(path) + std::strlen(separator) >= size) return;
    std::strcat(path, separator);
}

void RemoveTrailingBackslash(char* path) {
    if (EndsInSeparator(path)) path[std::strlen(path) - 1] = '\0';
}

// The path keeps its case: file systems that tell upper from lower case would otherwise
// miss it; where case does not count it changes nothing. The root directory keeps its
// separator, which is all it is.
int PathExists(const char* path) {
    if (std::strlen(path) >= kPathBufferSize) return 0;
    char buffer[kPathBufferSize];
    std::strcpy(buffer, path);
    if (std::strlen(buffer) > 1) RemoveTrailingBackslash(buffer);
    if (IsDriveLetterAndColon(buffer)) EnsureTrailingSeparator(buffer, sizeof buffer);
    return _access(buffer, 0) != -1 ? 1 : 0;
}
