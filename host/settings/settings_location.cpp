// Where the host's settings files lie.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <system_error>

#include "host/settings/host_settings.h"
#include "host/settings/settings_generation.h"

namespace kivohost {
namespace {

// Guards the three values below. ResolveSettingsFile must not hold it, since ChosenPath and
// SettingsFolder each lock it themselves.
std::mutex gLocationMutex;
std::string gHostSettingsFile;
std::string gSettingsFolder;
std::map<std::string, std::string> gNamedFilePaths;  // by the name in lower case

std::string LowerCase(std::string text) {
    for (char& c : text) {
        // In ASCII a lower-case letter lies 32 above its capital: 'A' is 65, 'a' is 97.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return text;
}

bool EqualNoCase(const std::string& a, const std::string& b) { return LowerCase(a) == LowerCase(b); }

// The path set for a named settings file, or "" when none.
std::string ChosenPath(const std::string& name) {
    std::lock_guard lock(gLocationMutex);
    const auto found = gNamedFilePaths.find(LowerCase(name));
    return found == gNamedFilePaths.end() ? std::string() : found->second;
}

// A file of the folder whose name equals name without regard to case, or "" when none.
std::string FindFileNoCase(const std::filesystem::path& folder, const std::string& name) {
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty range instead of
    // throwing, so the result is "". The order of entries is unspecified: of several names
    // differing only in case, any may be taken.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (EqualNoCase(entry.path().filename().string(), name)) {
            return entry.path().string();
        }
    }
    return "";
}

}  // namespace

void SetHostSettingsFile(const std::string& path) {
    {
        std::lock_guard lock(gLocationMutex);
        gHostSettingsFile = path;
    }
    NoteHostSettingsChanged();
}

std::string HostSettingsFile() {
    {
        std::lock_guard lock(gLocationMutex);
        if (!gHostSettingsFile.empty()) {
            return gHostSettingsFile;
        }
    }
    const char* fromEnvironment = std::getenv("KIVO_INI");
    // An empty KIVO_INI counts as unset.
    if (fromEnvironment != nullptr && fromEnvironment[0] != '\0') {
        return fromEnvironment;
    }
    return "kivo.ini";
}

void SetSettingsFolder(const std::string& folder) {
    std::lock_guard lock(gLocationMutex);
    gSettingsFolder = folder;
}

std::string SettingsFolder() {
    std::lock_guard lock(gLocationMutex);
    return gSettingsFolder.empty() ? std::string(".") : gSettingsFolder;
}

void SetNamedSettingsFilePath(const std::string& name, const std::string& path) {
    std::lock_guard lock(gLocationMutex);
    if (path.empty()) {
        gNamedFilePaths.erase(LowerCase(name));
    } else {
        gNamedFilePaths[LowerCase(name)] = path;
    }
}

std::string ResolveSettingsFile(const std::string& name) {
    // A chosen path is returned without checking that it exists, and comes before the test for
    // absolute names.
    if (std::string chosen = ChosenPath(name); !chosen.empty()) {
        return chosen;
    }
    const std::filesystem::path given(name);
    if (given.is_absolute()) {
        return name;
    }
    const std::filesystem::path folder(SettingsFolder());
    const std::filesystem::path exact = folder / given;
    std::error_code error;
    // A name with a folder part, such as "sub/x.ini", is returned even when nothing exists there,
    // because the search below compares bare file names only.
    if (std::filesystem::exists(exact, error) || given.has_parent_path()) {
        return exact.string();
    }
    const std::string other = FindFileNoCase(folder, name);
    // If folder "cfg" holds only "A.INI", the name "a.ini" gives "cfg/A.INI" on a case-sensitive
    // file system. Without a match the exact path is returned, which the INI lookups read as an
    // empty file.
    return other.empty() ? exact.string() : other;
}

}  // namespace kivohost
