// Where the host's settings files lie.
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

#include "host/settings/host_settings.h"
#include "host/settings/settings_generation.h"

namespace kivohost {
namespace {

std::mutex gLocationMutex;
std::string gHostSettingsFile;
std::string gSettingsFolder;

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// A file of the folder whose name equals name without regard to case, or "" when none.
std::string FindFileNoCase(const std::filesystem::path& folder, const std::string& name) {
    std::error_code error;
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

std::string ResolveSettingsFile(const std::string& name) {
    const std::filesystem::path given(name);
    if (given.is_absolute()) {
        return name;
    }
    const std::filesystem::path folder(SettingsFolder());
    const std::filesystem::path exact = folder / given;
    std::error_code error;
    if (std::filesystem::exists(exact, error) || given.has_parent_path()) {
        return exact.string();
    }
    const std::string other = FindFileNoCase(folder, name);
    return other.empty() ? exact.string() : other;
}

}  // namespace kivohost
