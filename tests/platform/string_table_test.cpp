// String tables: the file format, the module's lookups and the bounded formatting.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "frame/host/kivo_strings.h"
#include "host/strings/string_table.h"
#include "tests/platform/temp_folder.h"

namespace {

// Writes small table files into a temporary folder, loads them into a map with LoadStringTable or
// installs them for the module, and checks which texts come back. The module side keeps state
// between calls: the chosen file, the module's folder, the message formats and the last refusal. A
// chosen file comes before the folder's table, and once formats are set, a table whose conversions
// do not fit them is dropped as a whole. The tests therefore set that state in a fixed order, and
// the fixtures take back the chosen file and the formats.
class StringTableTest : public ::testing::Test {
protected:
    // GoogleTest destroys the fixture only after TearDown, so folder_ and its files still exist
    // while the chosen file is taken back.
    void TearDown() override { kivohost::SetStringTableFile(""); }

    TempFolder folder_;
};

TEST_F(StringTableTest, EntriesAreParsedWithTheirEscapes) {
    // A doubled backslash in these literals is a single one in the file, so \\r is two characters
    // the loader must turn into one. The \t and \n are real bytes. Only the first tab parts number
    // from text, which is why entry 4 keeps its second one.
    const std::string path = folder_.Write(
        "t.strings",
        "# a comment\n"
        "\n"
        "1\tplain text\n"
        "2\tline\\r\\nnext\\tcell \\\\ end\n"
        "3\t\n"
        "4\tkeeps\ta second tab\n"
        "-5\tnegative numbers are numbers\n"
        "6\twindows line end\r\n");
    std::map<int, std::string> table;
    std::string error;
    ASSERT_TRUE(kivohost::LoadStringTable(path, &table, &error)) << error;
    const std::map<int, std::string> expected = {
        {1, "plain text"}, {2, "line\r\nnext\tcell \\ end"}, {3, ""}, {4, "keeps\ta second tab"},
        {-5, "negative numbers are numbers"}, {6, "windows line end"},
    };
    EXPECT_EQ(table, expected);
    EXPECT_EQ(error, "");
}

TEST_F(StringTableTest, MalformedLinesAreNamedByLineNumber) {
    const std::string path = folder_.Write("t.strings",
                                           "1\tgood\n"
                                           "no tab here\n"        // 2
                                           "12a\tbad number\n"    // 3
                                           "\tno number\n"        // 4
                                           "5\tunknown \\q\n"     // 5
                                           "6\tcut off \\\n"      // 6
                                           "1\tgiven twice\n"     // 7
                                           "99999999999\tbig\n"   // 8
                                           "9\tgood too\n");
    std::map<int, std::string> table;
    std::string error;
    EXPECT_FALSE(kivohost::LoadStringTable(path, &table, &error));
    for (const int line : {2, 3, 4, 5, 6, 7, 8}) {
        // The path in front and the colon behind pin the line number, so digits elsewhere in the
        // message cannot match.
        EXPECT_NE(error.find(path + ":" + std::to_string(line) + ":"), std::string::npos)
            << "line " << line << " in:\n" << error;
    }
    EXPECT_EQ(error.find(path + ":1:"), std::string::npos);
    EXPECT_EQ(error.find(path + ":9:"), std::string::npos);
    const std::map<int, std::string> expected = {{1, "good"}, {9, "good too"}};
    EXPECT_EQ(table, expected) << "well-formed lines are kept, the first of a number wins";
}

TEST_F(StringTableTest, MissingFileIsAnError) {
    std::map<int, std::string> table;
    std::string error;
    EXPECT_FALSE(kivohost::LoadStringTable(folder_.Path("absent.strings"), &table, &error));
    EXPECT_NE(error.find("absent.strings"), std::string::npos);
    EXPECT_TRUE(table.empty());
}

TEST_F(StringTableTest, ModuleGetsTextsByNumber) {
    ASSERT_TRUE(kivohost::SetStringTableFile(folder_.Write("t.strings", "7\tseven\n")));
    EXPECT_STREQ(KivoXResGetLocalStringPtr(7), "seven");
    // A number the table lacks gives an empty text, not null, so callers can use the result
    // unchecked.
    EXPECT_STREQ(KivoXResGetLocalStringPtr(8), "");
}

TEST_F(StringTableTest, TextStaysValidWhenAnotherTableIsLoaded) {
    ASSERT_TRUE(kivohost::SetStringTableFile(folder_.Write("a.strings", "7\tfirst\n")));
    const char* first = KivoXResGetLocalStringPtr(7);
    // Both sides are char pointers, so this compares addresses, not characters.
    EXPECT_EQ(KivoXResGetLocalStringPtr(7), first) << "asked again, the same text";
    ASSERT_TRUE(kivohost::SetStringTableFile(folder_.Write("b.strings", "7\tsecond\n")));
    // Asked twice, so that neither the first answer after the change nor a remembered one may be
    // the old text.
    for (int asking = 0; asking < 2; ++asking) {
        EXPECT_STREQ(KivoXResGetLocalStringPtr(7), "second") << "asking " << asking;
    }
    // Reads through the pointer taken before the second load: texts handed out must outlive their
    // table.
    EXPECT_STREQ(first, "first");
}

TEST_F(StringTableTest, ChosenFileWinsOverTheModuleFolder) {
    // The folder's table is found by this fixed name, while a chosen file may have any name.
    folder_.Write("kivoverify.strings", "1\tfrom folder\n");
    const std::string chosen = folder_.Write("chosen.strings", "1\tchosen\n");

    KivoXResSetStringtablePath(folder_.path().c_str());
    EXPECT_STREQ(KivoXResGetLocalStringPtr(1), "from folder");

    ASSERT_TRUE(kivohost::SetStringTableFile(chosen));
    // The folder is set again after the choice, to show that the later call does not win.
    KivoXResSetStringtablePath(folder_.path().c_str());
    EXPECT_STREQ(KivoXResGetLocalStringPtr(1), "chosen");

    // An empty name takes the choice back, and the folder's table returns without its path being
    // set again.
    ASSERT_TRUE(kivohost::SetStringTableFile(""));
    EXPECT_STREQ(KivoXResGetLocalStringPtr(1), "from folder");
}

// What a module passes with two of its messages, as the tables below are checked against.
constexpr MessageFormat kFormats[] = {{"kMsgCount", 10, "%d"}, {"kMsgPair", 11, "%u %s"}};

class CheckedStringTableTest : public StringTableTest {
protected:
    void SetUp() override { KivoXResSetMessageFormats(kFormats, 2); }
    void TearDown() override {
        // The formats outlive a single test, so they are withdrawn here. Otherwise tables of later
        // tests would be checked against them.
        KivoXResSetMessageFormats(nullptr, 0);
        StringTableTest::TearDown();
    }
};

struct ConversionCase {
    const char* label;
    const char* entry;  // the table's line for message 10 or 11
    bool accepted;
};

TEST_F(CheckedStringTableTest, TextsMustTakeWhatTheModulePasses) {
    // "%%" takes no argument, so "100%% sure" counts as no conversion where message 10 passes one.
    // Message 12 is not in kFormats, so its "%n" goes unchecked.
    const ConversionCase cases[] = {
        {"same conversions", "10\tcount %d", true},
        {"flags and width", "11\t%u named %s", true},
        {"texts where an int is passed", "10\t%s %s %s", false},
        {"one conversion too few", "11\tonly %u", false},
        {"other order", "11\t%s %u", false},
        {"no conversion", "10\t100%% sure", false},
        {"cut conversion", "10\tcount %", false},
        {"not a message of the module", "12\t%s %n", true},
    };
    for (const ConversionCase& c : cases) {
        const std::string path =
            folder_.Write("t.strings", std::string("# first line\n") + c.entry + "\n");
        std::string error;
        EXPECT_EQ(kivohost::SetStringTableFile(path, &error), c.accepted) << c.label;
        // Holds for the accepted last case too, so a good table must clear the refusal left by the
        // one before.
        EXPECT_EQ(kivohost::RefusedStringTable().empty(), c.accepted) << c.label;
        if (c.accepted) continue;
        EXPECT_NE(error.find(path + ":2: message 1"), std::string::npos) << c.label << ": " << error;
        EXPECT_NE(error.find("(kMsg"), std::string::npos) << c.label << ": " << error;
        EXPECT_STREQ(KivoXResGetLocalStringPtr(10), "") << c.label << ": the table is not used";
        // The second case installed a good text for 11. After the refusal that follows, that older
        // text must not be served either.
        EXPECT_STREQ(KivoXResGetLocalStringPtr(11), "") << c.label;
    }
}

TEST_F(CheckedStringTableTest, TableBesideTheModuleIsCheckedToo) {
    folder_.Write("kivoverify.strings", "10\t%s\n");
    KivoXResSetStringtablePath(folder_.path().c_str());
    EXPECT_NE(kivohost::RefusedStringTable().find("kivoverify.strings:1: message 10 (kMsgCount)"),
              std::string::npos)
        << kivohost::RefusedStringTable();
    EXPECT_STREQ(KivoXResGetLocalStringPtr(10), "");

    folder_.Write("kivoverify.strings", "10\t%d\n");
    // Setting the same path again makes the module read the rewritten file and forget the refusal.
    KivoXResSetStringtablePath(folder_.path().c_str());
    EXPECT_EQ(kivohost::RefusedStringTable(), "");
    EXPECT_STREQ(KivoXResGetLocalStringPtr(10), "%d");
}

TEST_F(StringTableTest, TableLoadedBeforeTheFormatsIsCheckedWhenTheyCome) {
    // Accepted, as no formats are known yet. The check is made up for when they arrive.
    ASSERT_TRUE(kivohost::SetStringTableFile(folder_.Write("t.strings", "10\t%s\n")));
    KivoXResSetMessageFormats(kFormats, 2);
    EXPECT_FALSE(kivohost::RefusedStringTable().empty());
    EXPECT_STREQ(KivoXResGetLocalStringPtr(10), "");
    KivoXResSetMessageFormats(nullptr, 0);
    EXPECT_STREQ(KivoXResGetLocalStringPtr(10), "%s") << "without a list nothing is checked";
}

TEST(FormatStringTest, FormatsWithinTheLimit) {
    char out[16];
    std::memset(out, 'x', sizeof(out));
    EXPECT_EQ(KivoXResFormatString("%s-%d", out, 10, "ab", 7), 4);
    EXPECT_STREQ(out, "ab-7");

    std::memset(out, 'x', sizeof(out));
    // The limit counts characters without the terminator: with 5, the text fills out[0] to out[4]
    // and the zero goes to out[5]. A buffer thus needs one byte more than the limit.
    EXPECT_EQ(KivoXResFormatString("%s", out, 5, "abcdefgh"), 5);
    EXPECT_STREQ(out, "abcde");
    EXPECT_EQ(out[6], 'x') << "nothing past the terminator";

    // Even a limit of 0 writes the terminator.
    EXPECT_EQ(KivoXResFormatString("%s", out, 0, "abc"), 0);
    EXPECT_STREQ(out, "");
}

}  // namespace
