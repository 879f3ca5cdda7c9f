// Report lines, their counts, the verification log and the path helpers.
#include <cstring>
#include <filesystem>

#include "frame/host/kivo_store.h"
#include "frame/path_helpers.h"
#include "host/strings/string_table.h"
#include "tests/numbered_message.h"
#include "tests/verify/verify_fixture.h"
#include "verify/report/report_lines.h"

namespace verifytest {
namespace {

// Calls the report functions and path helpers directly and compares the lines in lines_, the
// pass's counters, the log file's bytes and the resulting paths. SetUp writes the encyclopedia
// before it starts the pass, so a test can report into pass_ without running a verification. The
// tests set options_ after that start, so the expectations hold only if the pass reads its options
// when a line is reported. The path helper tests need no encyclopedia, except the PathExists test,
// which looks up real folders and files.
class ReportLinesTest : public VerifyFixture {
protected:
    void SetUp() override {
        VerifyFixture::SetUp();
        WriteEncyclopedia();
        options_.logFileName = "lines.log";
        StartPass();
    }
    std::string LogBytes() const { return ReadFileBytes(folder_ + "/lines.log"); }
};

// Both warning forms print the same prefix, but only ReportWarning adds to the count: two warning
// lines leave warningCount at 1.
TEST_F(ReportLinesTest, EachKindShowsItsFormAndCountsWhatItShould) {
    options_.warningsEnabled = 1;
    ReportLine(*pass_, "plain");
    ReportIndentedLine(*pass_, "indented");
    ReportError(*pass_, "broken");
    ReportWarning(*pass_, "odd");
    ReportWarningLine(*pass_, "detail");
    EXPECT_EQ(lines_, (std::vector<std::string>{"plain", "        indented",
                                                "    " + Numbered(kMsgErrorLine) + " broken",
                                                "    " + Numbered(kMsgWarningLine) + " odd",
                                                "    " + Numbered(kMsgWarningLine) + " detail"}));
    EXPECT_EQ(pass_->errorCount, 1);
    EXPECT_EQ(pass_->warningCount, 1);
}

TEST_F(ReportLinesTest, WarningsAreDroppedUncountedWhenDisabled) {
    ReportWarning(*pass_, "odd");
    ReportWarningLine(*pass_, "detail");
    EXPECT_TRUE(lines_.empty());
    EXPECT_EQ(pass_->warningCount, 0);
}

TEST_F(ReportLinesTest, LogReceivesTheSameCharactersWithCrLf) {
    options_.logToFile = 1;
    ReportError(*pass_, "broken");
    ReportIndentedLine(*pass_, "indented");
    EXPECT_EQ(LogBytes(), "    " + Numbered(kMsgErrorLine) + " broken\r\n        indented\r\n");
}

TEST_F(ReportLinesTest, LogIsNotTouchedWhenOff) {
    ReportError(*pass_, "broken");
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/lines.log"));
}

// The window gets all 1500 characters, while the log keeps 1021 and then CR LF, 1023 bytes in all.
// The cut is made before the line end is added, so an overlong line can't run into the next one.
TEST_F(ReportLinesTest, OverlongLogLineIsCutToFitItsLineEnd) {
    options_.logToFile = 1;
    const std::string longLine(1500, 'x');
    ReportLine(*pass_, longLine.c_str());
    EXPECT_EQ(lines_.back(), longLine);
    EXPECT_EQ(LogBytes(), std::string(1021, 'x') + "\r\n");
}

TEST_F(ReportLinesTest, UnopenableLogLosesTheLineButNotTheWindow) {
    options_.logToFile = 1;
    // The folder in this name is never created, so the log can't be opened. The line must still
    // reach the window.
    options_.logFileName = "missing-folder/lines.log";
    ReportLine(*pass_, "shown");
    EXPECT_EQ(lines_, std::vector<std::string>{"shown"});
}

// The separator is the string table's text.
class PathHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kivohost::SetStringTableFile(BuildDir() + "/numbered.strings"));
    }
};

struct SeparatorCase {
    const char* path;
    // The capacity told to the helper, not that of the test's array, which has 16 bytes. With 8,
    // "/tmp/a" just fits: 6 characters, the separator and the terminator. "/tmp/ab" fills all 8
    // without a separator and stays as it is.
    std::size_t size;
    const char* expected;
};

TEST_F(PathHelpersTest, EnsureTrailingSeparatorAppendsOnlyWhereMissingAndRoomy) {
    const SeparatorCase cases[] = {
        {"", 8, "/"},
        {"/tmp/a", 8, "/tmp/a/"},
        {"/tmp/a/", 8, "/tmp/a/"},
        {"/tmp/ab", 8, "/tmp/ab"},  // no room left for the separator
    };
    for (const SeparatorCase& c : cases) {
        char path[16] = {};
        std::strcpy(path, c.path);
        EnsureTrailingSeparator(path, c.size);
        EXPECT_STREQ(path, c.expected) << "from \"" << c.path << "\"";
    }
}

// Despite the name, the separator removed here is the slash from the string table. Only one goes,
// so "/tmp/a//" keeps its other slash.
TEST_F(PathHelpersTest, RemoveTrailingBackslashRemovesOneSeparator) {
    const std::pair<const char*, const char*> cases[] = {
        {"/tmp/a//", "/tmp/a/"}, {"/tmp/a/", "/tmp/a"}, {"/tmp/a", "/tmp/a"}, {"", ""}};
    for (const auto& [from, to] : cases) {
        char path[16] = {};
        std::strcpy(path, from);
        RemoveTrailingBackslash(path);
        EXPECT_STREQ(path, to) << "from \"" << from << "\"";
    }
}

TEST_F(ReportLinesTest, PathExistsKeepsTheCaseAndIgnoresOneTrailingSeparator) {
    const std::string mixed = workFolder_ + "/MixedCase";
    std::filesystem::create_directory(mixed);
    EXPECT_EQ(PathExists(mixed.c_str()), 1);
    EXPECT_EQ(PathExists((mixed + "/").c_str()), 1);
    EXPECT_EQ(PathExists((workFolder_ + "/mixedcase").c_str()), 0);
    EXPECT_EQ(PathExists((folder_ + "/kivo.db").c_str()), 1);
    // The root is nothing but a separator, so ignoring the trailing one must not turn it into an
    // empty path.
    EXPECT_EQ(PathExists("/"), 1);
    EXPECT_EQ(PathExists((workFolder_ + "/absent/").c_str()), 0);
}

}  // namespace
}  // namespace verifytest
