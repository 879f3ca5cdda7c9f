#include "loadgen/output/log_folder.h"

#include <cstring>

#include "frame/host/win32.h"
#include "frame/path_helpers.h"
#include "frame/text_helpers.h"

namespace {

bool IsWhiteSpace(char c) { return c != '\0' && std::strchr(" \t\n\v\f\r", c) != nullptr; }

// Removes white space from the end, one character at a time; the second byte of a
// double-byte character is no white space, whatever its value.
void TrimTrailingWhiteSpace(char* text) {
    int length = static_cast<int>(std::strlen(text));
    while (length > 0 && IsWhiteSpace(text[length - 1]) &&
           EndsOnLeadByte(text, length - 1) == 0) {
        text[--length] = '\0';
    }
}

}  // namespace

void MakeLogFolder(char* folder, std::size_t size) {
    char* comment = FindLastCharDbcs(folder, ';');
    if (comment != nullptr) {
        *comment = '\0';
        TrimTrailingWhiteSpace(folder);
    }
    if (folder[0] == '\0' && size > 1) std::strcpy(folder, ".");
    EnsureTrailingSeparator(folder, size);
}

bool LogFolderIsNotAFolder(const char* folder, char (&path)[kLogPathSize]) {
    if (std::strlen(folder) >= sizeof path) return false;
    std::strcpy(path, folder);
    // The root keeps its separator, which is all it is.
    if (std::strlen(path) > 1) RemoveTrailingBackslash(path);
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool BuildLogPath(char (&path)[kLogPathSize], const char* folder, const char* name,
                  const char* extension) {
    path[0] = '\0';
    if (std::strlen(folder) + std::strlen(name) + std::strlen(extension) >= kLogPathSize) {
        return false;
    }
    std::strcpy(path, folder);
    std::strcat(path, name);
    std::strcat(path, extension);
    return true;
}
