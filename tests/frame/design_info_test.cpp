// Names, version, date and time, design strings and debug flags of the host's design library.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_naming.h"
#include "frame/host/kivo_store.h"
#include "tests/frame/temp_settings_file.h"

namespace {

// The library reads the control block through the installed pointer, so a test can change block_
// after SetUp and the next GetEncyName call sees it.
class EncyNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Zeroing leaves namedStore at 0, the directory-store case, and terminates every text that
        // is copied in afterwards.
        std::memset(&block_, 0, sizeof(block_));
        std::strcpy(block_.storePath, "/data/encyclopedias/sales");
        std::strcpy(block_.storeName, "SalesModels");
        previous_ = KIVODBIO_SetControlBlock(&block_);
    }
    // block_ dies with the fixture, so the former block has to be put back or the library would
    // keep a dangling pointer.
    void TearDown() override { KIVODBIO_SetControlBlock(previous_); }

    ControlBlock block_;
    ControlBlock* previous_ = nullptr;
};

TEST_F(EncyNameTest, DirectoryStoreShowsItsFolderNamedStoreItsName) {
    char name[261];
    GetEncyName(name, sizeof(name));
    EXPECT_STREQ(name, "/data/encyclopedias/sales");

    // The 7 here and the 1 in the next test both select the store name: a value other than 0
    // counts, not 1 alone.
    block_.namedStore = 7;
    GetEncyName(name, sizeof(name));
    EXPECT_STREQ(name, "SalesModels");
}

TEST_F(EncyNameTest, NameIsCutToTheBuffer) {
    char name[8];
    std::memset(name, '#', sizeof(name));
    // The size given is 6, not 8: the five characters of "/data" and the terminator fill bytes 0
    // to 5, so the '#' at index 6 shows a write past the given size.
    GetEncyName(name, 6);
    EXPECT_STREQ(name, "/data");
    EXPECT_EQ(name[6], '#');

    // A field that fills its whole width is read no further than the field.
    std::memset(block_.storeName, 'N', sizeof(block_.storeName));
    // The memset left storeName without a terminator, so the field's own width has to end the
    // read.
    block_.namedStore = 1;
    char whole[400];
    GetEncyName(whole, sizeof(whole));
    EXPECT_EQ(std::string(whole), std::string(sizeof(block_.storeName), 'N'));
}

TEST(VersionTest, IsKivoAndTheProjectVersionBounded) {
    char version[64];
    GetKivoVersion(version, sizeof(version));
    EXPECT_EQ(std::string(version), std::string("kivo ") + KIVO_TEST_PROJECT_VERSION);

    char cut[8] = "#######";
    GetKivoVersion(cut, 6);
    EXPECT_STREQ(cut, "kivo ");
    EXPECT_EQ(cut[6], '#');

    char untouched[2] = "#";
    // With size 0 there is no room even for a terminator, so the buffer must stay as it was.
    GetKivoVersion(untouched, 0);
    EXPECT_STREQ(untouched, "#");
}

TEST(DateTimeTest, LocalDateAndTimeTexts) {
    char date[32];
    char time[32];
    GetCurrentIntntlDate(date);
    GetCurrentIntntlTime(time);
    // The value depends on the clock, so the form alone is checked; regex_match must cover the
    // whole text, which rules out trailing characters.
    EXPECT_TRUE(std::regex_match(date, std::regex(R"(\d{4}-\d{2}-\d{2})"))) << date;
    EXPECT_TRUE(std::regex_match(time, std::regex(R"(\d{2}:\d{2}:\d{2})"))) << time;
}

TEST(DesignStringsTest, SettingKeyNamesComeFromTheDesignTable) {
    EXPECT_STREQ(lpStringAddress(54028), "RelationshipCheckLimit");
    EXPECT_STREQ(lpStringAddress(54033), "RepairPasses");
    // An unknown number gives an empty text, not a null pointer, which EXPECT_STREQ would tell
    // apart.
    EXPECT_STREQ(lpStringAddress(1), "");
}

struct FlagsCase {
    const char* settings;
    unsigned expected;
};

TEST(DebugFlagsTest, ReadFromTheHostSettings) {
    // Decimal and hexadecimal are both read (0x300 is 768), and section and key match in either
    // case. A malformed or too large value gives 0, the same as a missing key.
    const FlagsCase cases[] = {
        {"[Design]\nDebugFlags2=768\n", 768},
        {"[Design]\nDebugFlags2=0x300\n", 0x300},
        {"[design]\ndebugflags2=0X100\n", 0x100},
        {"[Design]\nDebugFlags2=65535\n", 0xFFFF},
        {"[Design]\nDebugFlags2=0x10000\n", 0},  // not a 16-bit value
        {"[Design]\nDebugFlags2=12abc\n", 0},
        {"[Design]\nDebugFlags2=-1\n", 0},
        {"[Design]\nOther=1\n", 0},
    };
    for (const FlagsCase& c : cases) {
        TempSettingsFile settings(c.settings);
        EXPECT_EQ(wKivoDesignDebugFlags2(), c.expected) << c.settings;
    }
}

}  // namespace
