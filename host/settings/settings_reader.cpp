// KivoSettings: the settings reader the module calls. A null file means the host's own
// settings (with their overrides); a named file is looked for in the settings folder.
#include <charconv>
#include <string>

#include "frame/host/kivo_settings.h"
#include "host/platform/bounded_text.h"
#include "host/settings/host_settings.h"
#include "host/settings/ini_file.h"

namespace kivohost {
namespace {

bool FindSetting(const char* section, const char* key, const char* file, std::string* value) {
    if (section == nullptr || key == nullptr) {
        return false;
    }
    if (file == nullptr) {
        return FindHostSetting(section, key, value);
    }
    return FindNamedSettingOverride(file, section, key, value) ||
           FindIniValue(ResolveSettingsFile(file), section, key, value);
}

// The leading decimal number of a value ("12 seconds" gives 12); false when there is none or
// it does not fit.
bool ParseLeadingInt(const std::string& text, int* number) {
    std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) {
        return false;
    }
    if (text[start] == '+') {
        ++start;
    }
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data() + start, end, *number, 10);
    return result.ec == std::errc();
}

}  // namespace
}  // namespace kivohost

int KivoDUtils_ReadSetting(const char* section, const char* key, const char* defaultValue,
                           char* out, int size, const char* file) {
    try {
        std::string value;
        const bool found = kivohost::FindSetting(section, key, file, &value);
        if (!found) {
            value = defaultValue == nullptr ? "" : defaultValue;
        }
        const std::size_t room = size > 0 ? static_cast<std::size_t>(size) : 0;
        kivohost::CopyTextBounded(value, out, room);
        return found && out != nullptr && room > 0 ? 1 : 0;
    } catch (...) {
        kivohost::CopyTextBounded("", out, size > 0 ? static_cast<std::size_t>(size) : 0);
        return 0;
    }
}

int KivoDUtils_ReadSettingInt(const char* section, const char* key, int defaultValue,
                              const char* file) {
    try {
        std::string value;
        int number = 0;
        if (kivohost::FindSetting(section, key, file, &value) &&
            kivohost::ParseLeadingInt(value, &number)) {
            return number;
        }
        return defaultValue;
    } catch (...) {
        return defaultValue;
    }
}
