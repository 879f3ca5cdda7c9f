/*
 * Turns the place a caller names into a database path, and judges file names before they are
 * opened in a store. A named place is looked up in the host settings; any other must be an
 * existing folder, to which the fixed database name is added. For a file in a folder store,
 * StripStoreFolder runs first and IsPlainFileName then judges what is left.
 */
#include "host/store/store_location.h"

#include <sys/stat.h>

#include "host/settings/host_settings.h"

namespace kivohost::store {

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string TrimTrailingSeparators(std::string_view folder) {
    // Stopping at one character keeps the root: "///" becomes "/", while "/data//" becomes
    // "/data".
    while (folder.size() > 1 && IsSeparator(folder.back()))
        folder.remove_suffix(1);
    return std::string(folder);
}

// On failure databasePath is left as it was; on success code is not written, so a caller sets it
// beforehand.
bool ResolveLocation(const EncyclopediaLocation& where, std::string* databasePath, OpenError* code,
                     std::string* error) {
    if (where.named) {
        std::string path;
        if (where.place.empty() || !FindHostSetting(kEncyclopediasSection, where.place, &path) ||
            path.empty()) {
            *code = kOpenUnknownName;
            if (error != nullptr) *error = "unknown encyclopedia name: " + where.place;
            return false;
        }
        *databasePath = path;
        return true;
    }
    const std::string folder = TrimTrailingSeparators(where.place);
    if (folder.empty() || !IsFolder(folder)) {
        *code = kOpenMissingFolder;
        if (error != nullptr) *error = "no such encyclopedia folder: " + where.place;
        return false;
    }
    *databasePath = (folder == "/" ? folder : folder + "/") + kDirectoryDatabaseName;
    return true;
}

EncyclopediaLocation LocationForPath(const char* path, bool named) {
    EncyclopediaLocation where;
    where.named = named;
    where.place = path != nullptr ? path : "";
    return where;
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > kFileNameMax) return false;
    for (char c : name) {
        if (IsSeparator(c)) return false;
    }
    // "C:x" holds no separator, yet it names a drive.
    if (name.size() >= 2 && name[1] == ':') return false;
    return name.find("..") == std::string_view::npos;
}

std::string_view StripStoreFolder(std::string_view path, std::string_view folder) {
    // The separator check keeps a sibling folder out: with folder "/data/a", "/data/ab/x" comes
    // back whole, and IsPlainFileName then refuses it.
    if (folder.empty() || path.size() <= folder.size() || path.substr(0, folder.size()) != folder ||
        !IsSeparator(path[folder.size()])) {
        return path;
    }
    std::string_view rest = path.substr(folder.size());
    while (!rest.empty() && IsSeparator(rest.front()))
        rest.remove_prefix(1);
    return rest;
}

}  // namespace kivohost::store
