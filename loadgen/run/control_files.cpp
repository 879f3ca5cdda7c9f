/*
 * Probes for a marker file by opening it and closing it at once; a path that cannot be built
 * counts as absent.
 */
#include "loadgen/run/control_files.h"

#include "frame/host/win32.h"
#include "loadgen/output/log_folder.h"

bool IsControlFilePresent(const char* folder, const char* name) {
    char path[kLogPathSize];
    if (!BuildLogPath(path, folder, name, "")) return false;
    const HFILE file = _lopen(path, OF_READ | OF_SHARE_DENY_NONE);
    if (file == HFILE_ERROR) return false;
    _lclose(file);
    return true;
}
