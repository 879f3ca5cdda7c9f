// The registry and the profile over the host's settings: a registry key is the settings
// section named by its full path ("HKEY_LOCAL_MACHINE\.DEFAULT\Control Panel\International"),
// its values are the keys of that section; the profile is the settings file itself.
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "frame/host/win32.h"
#include "host/platform/bounded_text.h"
#include "host/settings/host_settings.h"

namespace kivohost {
namespace {

constexpr LONG kErrorFileNotFound = 2;
constexpr LONG kErrorInvalidHandle = 6;
constexpr LONG kErrorInvalidParameter = 87;
constexpr LONG kErrorMoreData = 234;
constexpr DWORD kRegSz = 1;
// Handles start one above this, at 0x101, and stay at or below 0x7FFFFFFF, clear of the predefined
// keys from 0x80000000 up.
constexpr HKEY kFirstOpenKey = 0x100;

// Guards gOpenKeys and gLastKey.
std::mutex gKeyMutex;
std::map<HKEY, std::string> gOpenKeys;
HKEY gLastKey = kFirstOpenKey;

std::optional<std::string> RootKeyName(HKEY key) {
    switch (key) {
        case 0x80000000u: return "HKEY_CLASSES_ROOT";
        case 0x80000001u: return "HKEY_CURRENT_USER";
        case 0x80000002u: return "HKEY_LOCAL_MACHINE";
        case 0x80000003u: return "HKEY_USERS";
        default: return std::nullopt;
    }
}

// The full path of a predefined or open key.
std::optional<std::string> KeyPath(HKEY key) {
    if (auto root = RootKeyName(key)) {
        return root;
    }
    // The path is returned as a copy, so it stays valid after the lock is released, even if
    // another thread closes the key.
    std::lock_guard lock(gKeyMutex);
    const auto found = gOpenKeys.find(key);
    return found == gOpenKeys.end() ? std::nullopt : std::optional(found->second);
}

// Each call enters a new handle, so a path opened twice has two handles, closed independently.
// After 0x7FFFFFFF the count restarts at 0x101 and skips handles still open.
HKEY RememberOpenKey(const std::string& path) {
    std::lock_guard lock(gKeyMutex);
    do {
        gLastKey = gLastKey >= 0x7FFFFFFFu ? kFirstOpenKey + 1 : gLastKey + 1;
    } while (gOpenKeys.contains(gLastKey));
    gOpenKeys.emplace(gLastKey, path);
    return gLastKey;
}

// A key can be opened only if a section bears its exact full path; a parent that merely prefixes
// other sections' names is not found. On failure *result is left untouched.
LONG OpenKey(HKEY parent, const char* subKey, HKEY* result) {
    const std::optional<std::string> parentPath = KeyPath(parent);
    if (!parentPath) {
        return kErrorInvalidHandle;
    }
    // A null or empty subkey opens the parent's own path again, under a new handle.
    const std::string path =
        subKey == nullptr || subKey[0] == '\0' ? *parentPath : *parentPath + "\\" + subKey;
    if (!HasHostSettingsSection(path)) {
        return kErrorFileNotFound;
    }
    *result = RememberOpenKey(path);
    return ERROR_SUCCESS;
}

// Sizes include the terminating null: the value "1252" needs 5. A null data pointer only asks for
// that size; a buffer of 3 gets no part of the value, but *size becomes 5 and the result is
// kErrorMoreData, so the caller can retry with enough room.
LONG QueryValue(HKEY key, const char* valueName, DWORD* type, unsigned char* data,
                DWORD* size) {
    const std::optional<std::string> path = KeyPath(key);
    if (!path) {
        return kErrorInvalidHandle;
    }
    std::string value;
    if (!FindHostSetting(*path, valueName == nullptr ? "" : valueName, &value)) {
        return kErrorFileNotFound;
    }
    if (type != nullptr) {
        *type = kRegSz;
    }
    const DWORD needed = static_cast<DWORD>(value.size() + 1);
    if (data == nullptr) {
        if (size != nullptr) *size = needed;
        return ERROR_SUCCESS;
    }
    if (size == nullptr) {
        return kErrorInvalidParameter;
    }
    if (*size < needed) {
        // The copy is bounded by the caller's size, so it has to come before *size is overwritten
        // with the needed one.
        CopyTextBounded("", reinterpret_cast<char*>(data), *size);
        *size = needed;
        return kErrorMoreData;
    }
    CopyTextBounded(value, reinterpret_cast<char*>(data), *size);
    *size = needed;
    return ERROR_SUCCESS;
}

}  // namespace
}  // namespace kivohost

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD /*options*/, DWORD /*access*/,
                   HKEY* result) {
    if (result == nullptr) {
        return kivohost::kErrorInvalidParameter;
    }
    // No exception may cross into the C-style caller; a failed allocation, for instance, is
    // reported as a key not found.
    try {
        return kivohost::OpenKey(key, subKey, result);
    } catch (...) {
        return kivohost::kErrorFileNotFound;
    }
}

LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* /*reserved*/, DWORD* type,
                      unsigned char* data, DWORD* size) {
    try {
        return kivohost::QueryValue(key, valueName, type, data, size);
    } catch (...) {
        return kivohost::kErrorFileNotFound;
    }
}

// Predefined keys are never in gOpenKeys, so closing one succeeds without effect and it stays
// usable. Closing any other handle a second time gives kErrorInvalidHandle, unless it was handed
// out again meanwhile.
LONG RegCloseKey(HKEY key) {
    if (kivohost::RootKeyName(key)) {
        return ERROR_SUCCESS;
    }
    std::lock_guard lock(kivohost::gKeyMutex);
    return kivohost::gOpenKeys.erase(key) > 0 ? ERROR_SUCCESS : kivohost::kErrorInvalidHandle;
}

// Reads one entry; listing all sections or keys (a null section or key) is not offered, and
// gives the default.
DWORD GetProfileStringA(const char* section, const char* key, const char* defaultValue,
                        char* out, DWORD size) {
    try {
        std::string value = defaultValue == nullptr ? "" : defaultValue;
        if (section != nullptr && key != nullptr) {
            // The default is passed along as the fallback for the lookup.
            value = kivohost::ReadHostSetting(section, key, value);
        }
        return static_cast<DWORD>(kivohost::CopyTextBounded(value, out, size));
    } catch (...) {
        // On an exception the caller gets an empty text, not its default, since copying the
        // default may be what failed.
        return static_cast<DWORD>(kivohost::CopyTextBounded("", out, size));
    }
}
