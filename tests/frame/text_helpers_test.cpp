// The locale-aware text helpers in single-byte and double-byte mode. The system language is
// set through the host's settings file, as the platform reads the registry and the profile.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "frame/text_helpers.h"
#include "host/platform/platform_locale.h"
#include "tests/frame/temp_settings_file.h"

namespace {

std::string RegistryLanguage(const std::string& code) {
    return "[HKEY_LOCAL_MACHINE\\.DEFAULT\\Control Panel\\International]\nsLanguage=" + code +
           "\n";
}

std::string ProfileLanguage(const std::string& code) {
    return "[intl]\nsLanguage=" + code + "\n";
}

class TextHelpersTest : public ::testing::Test {
protected:
    // Makes content the settings file and lets the next helper call read the language anew.
    void UseSettings(const std::string& content) {
        if (settings_) {
            ChangeSystemLanguage(content);
        } else {
            settings_ = std::make_unique<TempSettingsFile>(content);
            kivohost::ResetPlatformLocale();
        }
        ResetDbcsMode();
    }

    // Changes the system language behind the module's back: the platform sees it at once,
    // the module's mode stays as it was determined.
    void ChangeSystemLanguage(const std::string& content) {
        settings_->Rewrite(content);
        kivohost::ResetPlatformLocale();
    }

    void TearDown() override {
        settings_.reset();
        kivohost::ResetPlatformLocale();
        ResetDbcsMode();
    }

private:
    std::unique_ptr<TempSettingsFile> settings_;
};

class SingleByteTest : public TextHelpersTest {
protected:
    void SetUp() override { UseSettings(ProfileLanguage("ENU")); }
};

// Japanese: lead bytes 0x81-0x9F and 0xE0-0xFC; a trail byte may be a letter or a backslash.
class DoubleByteTest : public TextHelpersTest {
protected:
    void SetUp() override { UseSettings(ProfileLanguage("JPN")); }
};

struct LanguageCase {
    std::string settings;
    int expectedMode;
};

TEST_F(TextHelpersTest, DeterminesTheModeFromRegistryElseProfile) {
    const LanguageCase cases[] = {
        {RegistryLanguage("JPN"), 1},
        {RegistryLanguage("jpn"), 1},
        {RegistryLanguage("KOR"), 1},
        {RegistryLanguage("CHT"), 1},
        {RegistryLanguage("Chs"), 1},
        {RegistryLanguage("ENU"), 0},
        {RegistryLanguage("JPNX"), 0},
        {ProfileLanguage("kor"), 1},
        {ProfileLanguage("JPN"), 1},
        {ProfileLanguage("DEU"), 0},
        // No registry key and no profile entry: single-byte.
        {"[other]\nkey=value\n", 0},
        // The key opens but has no language: the profile is not asked.
        {"[HKEY_LOCAL_MACHINE\\.DEFAULT\\Control Panel\\International]\nsCountry=Japan\n" +
             ProfileLanguage("JPN"),
         0},
    };
    for (const LanguageCase& c : cases) {
        UseSettings(c.settings);
        EXPECT_EQ(IsDbcsLanguage(), c.expectedMode) << c.settings;
        EXPECT_EQ(DbcsMode, c.expectedMode) << c.settings;
    }
}

TEST_F(TextHelpersTest, DeterminesTheModeOnlyOnce) {
    UseSettings(ProfileLanguage("JPN"));
    EXPECT_EQ(IsLeadByteDbcs(0x82), 1);
    EXPECT_EQ(DbcsMode, 1);

    // The language changes, but the module keeps the mode it determined.
    ChangeSystemLanguage(ProfileLanguage("ENU"));
    EXPECT_EQ(IsDbcsLanguage(), 1);
    EXPECT_EQ(IsLeadByteDbcs(0x82), 0);  // the platform itself follows the new language

    ResetDbcsMode();
    EXPECT_EQ(DbcsMode, -99);
    EXPECT_EQ(IsDbcsLanguage(), 0);
}

TEST_F(SingleByteTest, BehavesLikeTheSingleByteCalls) {
    EXPECT_EQ(IsLeadByteDbcs(0x82), 0);
    EXPECT_EQ(EndsOnLeadByte("ab\x82", 3), 0);
    EXPECT_EQ(CompareTextNoCase("y", "Y"), 0);
    EXPECT_LT(CompareTextNoCase("abc", "ABD"), 0);
    EXPECT_GT(CompareTextNoCase("b", "A"), 0);
    // A "trail byte" that is a letter is just a letter here.
    EXPECT_EQ(CompareTextNoCase("\x82\x41", "\x82\x61"), 0);

    char upper[] = "ab\x82\x61" "cd";
    EXPECT_EQ(UpperTextDbcs(upper), upper);
    EXPECT_STREQ(upper, "AB\x82\x41" "CD");
    char lower[] = "MiXeD";
    EXPECT_STREQ(LowerTextDbcs(lower), "mixed");

    char path[] = "C:\\dir\\file\x95\\";
    EXPECT_EQ(FindLastCharDbcs(path, '\\'), path + std::strlen(path) - 1);
    char none[] = "abc";
    EXPECT_EQ(FindLastCharDbcs(none, '/'), nullptr);
}

TEST_F(SingleByteTest, CopyKeepsALeadByteAtTheEnd) {
    char destination[12];
    std::memset(destination, '#', sizeof(destination));
    CopyTextDbcs(destination, "123456789\x82\xA0", 10);
    EXPECT_EQ(std::string(destination, 11), std::string("123456789\x82#", 11));
}

struct EndsCase {
    const char* text;
    int n;
    int expected;
};

TEST_F(DoubleByteTest, EndsOnLeadByteWalksCharacters) {
    const EndsCase cases[] = {
        {"\x82\xA0", 2, 0},      // a whole character
        {"\x82\xA0", 1, 1},      // its lead byte alone
        {"a\x82\xA0", 2, 1},
        {"\x82\xA0\x82", 3, 1},  // a lead byte after a whole character
        {"\x82\x82\x41", 2, 0},  // the second 0x82 is a trail byte
        {"\x82\x82\x41", 3, 0},
        {"abc", 3, 0},
        {"\x82", 0, 0},          // nothing walked
        {"a\x82", 8, 1},         // the terminator ends the walk early
    };
    for (const EndsCase& c : cases) {
        EXPECT_EQ(EndsOnLeadByte(c.text, c.n), c.expected) << c.text << " n=" << c.n;
    }
}

TEST_F(DoubleByteTest, CopyNeverCutsACharacter) {
    char destination[12];
    std::memset(destination, '#', sizeof(destination));
    CopyTextDbcs(destination, "123456789\x82\xA0", 10);
    EXPECT_STREQ(destination, "123456789");
    EXPECT_EQ(destination[10], '#');  // nothing beyond the n bytes is touched

    // A whole character at the end is copied; with n bytes or more no terminator is added.
    std::memset(destination, '#', sizeof(destination));
    CopyTextDbcs(destination, "12345678\x82\xA0xyz", 10);
    EXPECT_EQ(std::string(destination, 11), std::string("12345678\x82\xA0#", 11));

    // A shorter source is followed by terminators up to n.
    std::memset(destination, '#', sizeof(destination));
    CopyTextDbcs(destination, "ab", 5);
    EXPECT_EQ(std::string(destination, 6), std::string("ab\0\0\0#", 6));
}

TEST_F(DoubleByteTest, CopyBetweenTextsOneByteApartIsPlain) {
    // Shifting a text left by one byte copies n bytes even when they end on a lead byte.
    char text[] = "x123456789\x82\xA0";
    CopyTextDbcs(text, text + 1, 10);
    EXPECT_EQ(std::string(text, 10), "123456789\x82");

    // Shifting right keeps the source's bytes as they were before the copy.
    char shifted[8] = "abc";
    CopyTextDbcs(shifted + 1, shifted, 4);
    EXPECT_EQ(std::string(shifted, 5), std::string("aabc\0", 5));
}

TEST_F(DoubleByteTest, AppendCutsALoneLeadByte) {
    char text[16] = "ab";
    EXPECT_EQ(AppendTextDbcs(text, "c\x82\xA0" "d", 2), text);
    EXPECT_STREQ(text, "abc");

    char whole[16] = "ab";
    AppendTextDbcs(whole, "c\x82\xA0" "d", 3);
    EXPECT_STREQ(whole, "abc\x82\xA0");

    // The existing text's characters are walked too: 0x82 0x82 is one character.
    char after[16] = "\x82";
    AppendTextDbcs(after, "\x82z", 1);
    EXPECT_STREQ(after, "\x82\x82");

    // A source shorter than n that ends on a lone lead byte loses that byte.
    char shortSource[16] = "ab";
    AppendTextDbcs(shortSource, "c\x82", 10);
    EXPECT_STREQ(shortSource, "abc");
}

TEST_F(DoubleByteTest, CaseChangesLeaveCharactersWhole) {
    char upper[] = "ab\x82\x61" "cd";
    EXPECT_EQ(UpperTextDbcs(upper), upper);
    EXPECT_STREQ(upper, "AB\x82\x61" "CD");

    char lower[] = "AB\x82\x41" "CD\x82";  // a lone lead byte at the end stays as it is
    EXPECT_EQ(LowerTextDbcs(lower), lower);
    EXPECT_STREQ(lower, "ab\x82\x41" "cd\x82");
}

TEST_F(DoubleByteTest, CompareIgnoresCaseOfSingleByteLettersOnly) {
    EXPECT_EQ(CompareTextNoCase("y", "Y"), 0);
    EXPECT_EQ(CompareTextNoCase("Name\x82\xA0", "nAME\x82\xA0"), 0);
    EXPECT_LT(CompareTextNoCase("abc", "ABD"), 0);
    // Two characters whose trail bytes differ only as letters would: different characters.
    EXPECT_LT(CompareTextNoCase("\x82\x41", "\x82\x61"), 0);
    EXPECT_GT(CompareTextNoCase("\x82\x61", "\x82\x41"), 0);
}

TEST_F(DoubleByteTest, FindLastCharSkipsTrailBytes) {
    // The last character's second byte is 0x5C, a backslash: the real last one is after dir.
    char path[] = "C:\\dir\\file\x95\\";
    EXPECT_EQ(FindLastCharDbcs(path, '\\'), path + 6);

    char plain[] = "a/b/c";
    EXPECT_EQ(FindLastCharDbcs(plain, '/'), plain + 3);
    char none[] = "\x95\\";
    EXPECT_EQ(FindLastCharDbcs(none, '\\'), nullptr);
}

TEST_F(TextHelpersTest, KoreanLeadBytesCountToo) {
    UseSettings(ProfileLanguage("KOR"));
    EXPECT_EQ(IsLeadByteDbcs(0xB0), 1);
    EXPECT_EQ(IsLeadByteDbcs('A'), 0);
    EXPECT_EQ(EndsOnLeadByte("a\xB0", 2), 1);
}

}  // namespace
