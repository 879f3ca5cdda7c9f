// Lookups in the host's own settings: in-memory overrides first, then the settings file.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "host/settings/host_settings.h"
#include "host/settings/ini_file.h"
#include "host/settings/settings_generation.h"

namespace kivohost {
namespace {

using OverrideKey = std::pair<std::string, std::string>;

// Guards both override maps. It is not recursive, so no function here calls another that takes it
// while holding it.
std::mutex gOverrideMutex;
std::map<OverrideKey, std::string> gOverrides;
std::atomic<unsigned> gGeneration{0};

using NamedOverrideKey = std::pair<std::string, OverrideKey>;
std::map<NamedOverrideKey, std::string> gNamedOverrides;

// Folds only ASCII A to Z, whatever the locale; other bytes, such as those of UTF-8 letters, stay
// as they are. The INI parser folds the same way, so an override and a file entry match the same
// spellings.
std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + ('a' - 'A'));
        }
    }
    return text;
}

bool FindOverride(const std::string& section, const std::string& key, std::string* value) {
    std::lock_guard lock(gOverrideMutex);
    const auto found = gOverrides.find({LowerAscii(section), LowerAscii(key)});
    if (found == gOverrides.end()) {
        return false;
    }
    *value = found->second;
    return true;
}

bool HasOverrideSection(const std::string& section) {
    std::lock_guard lock(gOverrideMutex);
    // Pairs sort by section first and the empty key sorts before others, so this lands on the
    // section's first override if it has one. With overrides only in "a" and "c", asking for "b"
    // lands on "c", which the name check then rejects.
    const auto found = gOverrides.lower_bound({LowerAscii(section), ""});
    return found != gOverrides.end() && found->first.first == LowerAscii(section);
}

}  // namespace

void NoteHostSettingsChanged() { ++gGeneration; }

unsigned HostSettingsGeneration() { return gGeneration.load(); }

bool FindHostSetting(const std::string& section, const std::string& key, std::string* value) {
    // An override set to an empty value still counts as found and hides the file's value; the file
    // is consulted only when no override exists.
    return FindOverride(section, key, value) ||
           FindIniValue(HostSettingsFile(), section, key, value);
}

std::string ReadHostSetting(const std::string& section, const std::string& key,
                            const std::string& defaultValue) {
    std::string value;
    return FindHostSetting(section, key, &value) ? value : defaultValue;
}

bool HasHostSettingsSection(const std::string& section) {
    return HasOverrideSection(section) || IniHasSection(HostSettingsFile(), section);
}

void OverrideHostSetting(const std::string& section, const std::string& key,
                         const std::string& value) {
    {
        std::lock_guard lock(gOverrideMutex);
        gOverrides[{LowerAscii(section), LowerAscii(key)}] = value;
    }
    // Raised after the value is stored: a reader that sees the new generation also finds the new
    // value. Raised earlier, it could cache the old value under the new number.
    NoteHostSettingsChanged();
}

void ClearHostSettingOverrides() {
    {
        std::lock_guard lock(gOverrideMutex);
        gOverrides.clear();
        gNamedOverrides.clear();
    }
    NoteHostSettingsChanged();
}

void OverrideNamedSetting(const std::string& file, const std::string& section,
                          const std::string& key, const std::string& value) {
    std::lock_guard lock(gOverrideMutex);
    // Every part of the key is folded here exactly as in FindNamedSettingOverride; folding only
    // one side would make entries unreachable.
    gNamedOverrides[{LowerAscii(file), {LowerAscii(section), LowerAscii(key)}}] = value;
}

bool FindNamedSettingOverride(const std::string& file, const std::string& section,
                              const std::string& key, std::string* value) {
    std::lock_guard lock(gOverrideMutex);
    const auto found =
        gNamedOverrides.find({LowerAscii(file), {LowerAscii(section), LowerAscii(key)}});
    if (found == gNamedOverrides.end()) {
        return false;
    }
    *value = found->second;
    return true;
}

}  // namespace kivohost
