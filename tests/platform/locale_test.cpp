// The system language through the registry and the profile, and IsDBCSLeadByte by it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/host/win32.h"
#include "host/platform/platform_locale.h"
#include "host/settings/host_settings.h"
#include "tests/platform/temp_folder.h"

namespace {

// Writes small settings files and checks how the language named in them decides which bytes
// IsDBCSLeadByte accepts, and how the registry and profile calls read the same file. The registry
// is a section of that file whose name is the root key and the path joined by a backslash, while
// the profile uses the plain section "intl". UseSettings installs a file for a test, and TearDown
// takes it out again.
constexpr const char* kInternationalKey = ".DEFAULT\\Control Panel\\International";
constexpr LONG kFileNotFound = 2;
constexpr LONG kMoreData = 234;

std::string RegistrySection(const std::string& language) {
    return "[HKEY_LOCAL_MACHINE\\.DEFAULT\\Control Panel\\International]\nsLanguage=" +
           language + "\n";
}

std::string ProfileSection(const std::string& language) {
    return "[intl]\nsLanguage=" + language + "\n";
}

class LocaleTest : public ::testing::Test {
protected:
    // Writes the same path each time and then names it again. The loop over the languages relies
    // on that being enough for the new language to take effect.
    void UseSettings(const std::string& content) {
        kivohost::SetHostSettingsFile(folder_.Write("kivo.ini", content));
    }
    // The chosen settings file is state of the whole process and outlives the fixture. This runs
    // before folder_ is destroyed, so later tests do not inherit a path into this folder.
    void TearDown() override { kivohost::SetHostSettingsFile(""); }

    TempFolder folder_;
};

TEST_F(LocaleTest, LeadBytesFollowTheCodePageOfTheLanguage) {
    // The probes sit on the edges of the ranges. Japanese has two, 0x81 to 0x9F and 0xE0 to 0xFC,
    // so 0xA0 and 0xDF between them are no lead bytes; the other double-byte languages have one,
    // 0x81 to 0xFE. Each expected string has one digit per probe in this order, so a new probe
    // needs a digit in all three.
    const unsigned char probes[] = {'A', 0x80, 0x81, 0x9F, 0xA0, 0xDF, 0xE0, 0xFC, 0xFD, 0xFE, 0xFF};
    const std::string japanese = "00110011000";
    const std::string otherDoubleByte = "00111111110";
    const std::string singleByte = "00000000000";
    struct Case {
        const char* name;
        std::string settings;
        std::string leadBytes;  // '1' per probe that is a lead byte
    };
    const std::vector<Case> cases = {
        {"registry JPN", RegistrySection("JPN"), japanese},
        {"registry jpn", RegistrySection("jpn"), japanese},
        {"registry KOR", RegistrySection("KOR"), otherDoubleByte},
        {"registry CHT", RegistrySection("CHT"), otherDoubleByte},
        {"registry CHS", RegistrySection("CHS"), otherDoubleByte},
        {"registry ENU", RegistrySection("ENU"), singleByte},
        {"profile JPN", ProfileSection("JPN"), japanese},
        {"profile chs", ProfileSection("chs"), otherDoubleByte},
        {"registry wins", RegistrySection("ENU") + ProfileSection("JPN"), singleByte},
        {"neither", "[other]\nkey=1\n", singleByte},
        {"empty settings file", "", singleByte},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseSettings(c.settings);
        std::string found;
        for (const unsigned char probe : probes) {
            found += IsDBCSLeadByte(probe) ? '1' : '0';
        }
        EXPECT_EQ(found, c.leadBytes);
    }
}

TEST_F(LocaleTest, ResetReadsAFileRewrittenInPlace) {
    UseSettings(ProfileSection("ENU"));
    EXPECT_FALSE(IsDBCSLeadByte(0x81));
    // Only the content changes here and the settings file is not named again, so the reset that
    // follows is what brings in the new language.
    folder_.Write("kivo.ini", ProfileSection("KOR"));
    kivohost::ResetPlatformLocale();
    EXPECT_TRUE(IsDBCSLeadByte(0x81));
}

TEST_F(LocaleTest, OverrideChangesTheLanguage) {
    UseSettings(ProfileSection("ENU"));
    EXPECT_FALSE(IsDBCSLeadByte(0x81));
    // An override takes effect on the next call without a reset, and so does clearing it.
    kivohost::OverrideHostSetting("intl", "sLanguage", "JPN");
    EXPECT_TRUE(IsDBCSLeadByte(0x81));
    // TearDown does not clear overrides, so one left behind would reach later tests.
    kivohost::ClearHostSettingOverrides();
    EXPECT_FALSE(IsDBCSLeadByte(0x81));
}

TEST_F(LocaleTest, RegistryKeyOpensOnlyWhenItsSectionExists) {
    UseSettings(ProfileSection("JPN"));
    HKEY key = 0;
    // The profile does name a language here, but opening the key does not fall back to it.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kInternationalKey, 0, KEY_ALL_ACCESS, &key),
              kFileNotFound);

    UseSettings(RegistrySection("KOR"));
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kInternationalKey, 0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_NE(RegCloseKey(key), ERROR_SUCCESS) << "closed twice";
}

TEST_F(LocaleTest, RegistryValueIsBoundedBySize) {
    UseSettings(RegistrySection("LONGLANGUAGE"));
    HKEY key = 0;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kInternationalKey, 0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    unsigned char data[10];
    std::memset(data, 'x', sizeof(data));
    // Smaller than the real array, so the bytes from data[5] on show whether the call keeps to the
    // size it is told.
    DWORD size = 5;
    EXPECT_EQ(RegQueryValueExA(key, "sLanguage", nullptr, nullptr, data, &size), kMoreData);
    // The 12 letters of LONGLANGUAGE and the terminator; the call replaces the size passed in with
    // this one.
    EXPECT_EQ(size, 13u) << "the size it needs";
    EXPECT_EQ(data[5], 'x') << "nothing written past the given size";

    size = sizeof(data);
    EXPECT_EQ(RegQueryValueExA(key, "missing", nullptr, nullptr, data, &size), kFileNotFound);
    RegCloseKey(key);
}

TEST_F(LocaleTest, RegistryValueIsDeliveredWithItsLength) {
    UseSettings(RegistrySection("CHT"));
    HKEY key = 0;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kInternationalKey, 0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    char data[10] = {};
    DWORD size = sizeof(data);
    DWORD type = 0;
    // The value is stored as sLanguage, so this also checks that value names match without regard
    // to case. The size of 4 counts the terminator after "CHT".
    ASSERT_EQ(RegQueryValueExA(key, "SLANGUAGE", nullptr, &type,
                               reinterpret_cast<unsigned char*>(data), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(data, "CHT");
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(type, 1u) << "REG_SZ";
    RegCloseKey(key);
}

TEST_F(LocaleTest, ProfileStringIsBoundedAndDefaults) {
    UseSettings(ProfileSection("JPN"));
    char out[8];
    std::memset(out, 'x', sizeof(out));
    // Room for 3 means two letters and the terminator. The result counts the letters alone, unlike
    // the size from the registry call.
    EXPECT_EQ(GetProfileStringA("intl", "sLanguage", "", out, 3), 2u);
    EXPECT_STREQ(out, "JP");
    EXPECT_EQ(out[3], 'x');
    EXPECT_EQ(GetProfileStringA("intl", "missing", "none", out, sizeof(out)), 4u);
    EXPECT_STREQ(out, "none");
    // A null default counts as an empty one, and the text left from the call before must be gone.
    EXPECT_EQ(GetProfileStringA("intl", "missing", nullptr, out, sizeof(out)), 0u);
    EXPECT_STREQ(out, "");
}

}  // namespace
