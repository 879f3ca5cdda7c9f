// Whether the system language is a double-byte one, determined once per process.
#include "frame/host/win32.h"
#include "frame/text_helpers.h"

int DbcsMode = -99;

namespace {

constexpr int kUndetermined = -99;
constexpr DWORD kLanguageSize = 10;

// Reads the system language code anew and compares it with code, without regard to case.
bool LanguageIs(const char* code) {
    char language[kLanguageSize] = {};
    HKEY key = 0;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, ".DEFAULT\\Control Panel\\International", 0,
                      KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        DWORD size = kLanguageSize;
        if (RegQueryValueExA(key, "sLanguage", nullptr, nullptr,
                             reinterpret_cast<unsigned char*>(language), &size) != ERROR_SUCCESS) {
            language[0] = '\0';
        }
        RegCloseKey(key);
    } else {
        GetProfileStringA("intl", "sLanguage", "", language, kLanguageSize);
    }
    // A value that fills the buffer arrives without its terminator.
    language[kLanguageSize - 1] = '\0';
    return _stricmp(language, code) == 0;
}

}  // namespace

int IsDbcsLanguage() {
    if (DbcsMode == kUndetermined) {
        const bool doubleByte =
            LanguageIs("JPN") || LanguageIs("KOR") || LanguageIs("CHT") || LanguageIs("CHS");
        DbcsMode = doubleByte ? 1 : 0;
    }
    return DbcsMode;
}

void ResetDbcsMode() { DbcsMode = kUndetermined; }

int IsLeadByteDbcs(unsigned char byte) {
    return IsDbcsLanguage() == 1 && IsDBCSLeadByte(byte) ? 1 : 0;
}
