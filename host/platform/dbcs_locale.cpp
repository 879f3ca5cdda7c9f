// IsDBCSLeadByte by the code page of the system language, read as the module reads it: the
// registry key first, else the profile's "intl" section.
#include <mutex>
#include <string>

#include "frame/host/win32.h"
#include "host/platform/platform_locale.h"
#include "host/settings/host_settings.h"

namespace kivohost {
namespace {

enum class CodePage { kSingleByte, kJapanese, kOtherDoubleByte };

constexpr const char* kInternationalKey = ".DEFAULT\\Control Panel\\International";
constexpr const char* kLanguageValue = "sLanguage";

// Guards the three cached values below, which are read and replaced together.
std::mutex gLocaleMutex;
bool gLocaleKnown = false;
unsigned gLocaleGeneration = 0;
CodePage gCodePage = CodePage::kSingleByte;

std::string ReadSystemLanguage() {
    HKEY key = 0;
    // Once the key opens, the profile is no longer consulted: a missing value then gives an empty
    // language and thus the single-byte code page.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kInternationalKey, 0, KEY_ALL_ACCESS, &key) ==
        ERROR_SUCCESS) {
        char language[10] = "";
        DWORD size = sizeof(language);
        if (RegQueryValueExA(key, kLanguageValue, nullptr, nullptr,
                             reinterpret_cast<unsigned char*>(language), &size) != ERROR_SUCCESS) {
            language[0] = '\0';
        }
        RegCloseKey(key);
        return language;
    }
    return ReadHostSetting("intl", kLanguageValue, "");
}

// Case is ignored, so "jpn" counts as Japanese; an empty or unlisted language is single-byte.
CodePage CodePageOf(const std::string& language) {
    if (_stricmp(language.c_str(), "JPN") == 0) {
        return CodePage::kJapanese;  // 932
    }
    for (const char* code : {"KOR", "CHT", "CHS"}) {  // 949, 950, 936
        if (_stricmp(language.c_str(), code) == 0) {
            return CodePage::kOtherDoubleByte;
        }
    }
    return CodePage::kSingleByte;
}

CodePage CurrentCodePage() {
    // The generation is taken before the language is read. If settings change in between, the
    // cache carries the older number and the next call reads again.
    const unsigned generation = HostSettingsGeneration();
    std::lock_guard lock(gLocaleMutex);
    if (!gLocaleKnown || gLocaleGeneration != generation) {
        // If this read throws, the known flag and generation are still untouched, so a later call
        // tries again.
        gCodePage = CodePageOf(ReadSystemLanguage());
        gLocaleGeneration = generation;
        gLocaleKnown = true;
    }
    return gCodePage;
}

}  // namespace

// Makes the next query read the language again even when the settings generation has not changed.
void ResetPlatformLocale() {
    std::lock_guard lock(gLocaleMutex);
    gLocaleKnown = false;
}

}  // namespace kivohost

BOOL IsDBCSLeadByte(unsigned char byte) {
    try {
        switch (kivohost::CurrentCodePage()) {
            case kivohost::CodePage::kJapanese:
                // The gap from 0xA0 to 0xDF holds single-byte characters in code page 932: 0xB1 is
                // no lead byte here, but is one in the range of the other double-byte pages.
                return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
            case kivohost::CodePage::kOtherDoubleByte:
                return byte >= 0x81 && byte <= 0xFE;
            case kivohost::CodePage::kSingleByte:
                return 0;
        }
    } catch (...) {
        // Settings that cannot be read leave the single-byte code page.
    }
    return 0;
}
