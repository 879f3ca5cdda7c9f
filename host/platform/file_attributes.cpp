// GetFileAttributesA on stat: a folder, or anything else that the path names.
#include <sys/stat.h>

#include <cerrno>

#include "frame/host/win32.h"
#include "host/platform/last_error.h"

DWORD GetFileAttributesA(const char* path) {
    if (path == nullptr) {
        kivohost::NoteLastError(EINVAL);
        return INVALID_FILE_ATTRIBUTES;
    }
    struct stat status {};
    if (::stat(path, &status) != 0) {
        kivohost::NoteLastError(errno);
        return INVALID_FILE_ATTRIBUTES;
    }
    return S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}
