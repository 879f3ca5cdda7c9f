// Both string tables shipped with the module against the message catalogue: every catalogued
// message is in both, with exactly the catalogued conversions, and nothing else is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "frame/host/win32.h"
#include "frame/messages.h"
#include "host/strings/string_table.h"
#include "host/strings/printf_conversions.h"

namespace {

using kivohost::PrintfConversions;

// Reads a table from the folder in KIVO_BUILD_DIR, or from the current directory if that is unset.
// A failed load is recorded with EXPECT_TRUE, since ASSERT_TRUE cannot be used in a function that
// returns a value; the caller then goes on with whatever the map holds.
std::map<int, std::string> LoadTable(const std::string& name) {
    const char* folder = std::getenv("KIVO_BUILD_DIR");
    std::map<int, std::string> table;
    std::string error;
    EXPECT_TRUE(kivohost::LoadStringTable(std::string(folder != nullptr ? folder : ".") + "/" + name,
                                          &table, &error))
        << error;
    return table;
}

struct ConversionCase {
    const char* format;
    const char* expected;
};

// The conversions come back in order, joined by single blanks, with plain text and "%%" dropped.
// At a conversion it cannot read, the reader puts "%?" and then the rest of the text from that
// percent sign: "bad %q here" gives "%?%q here".
TEST(PrintfConversionsTest, ReadsFlagsWidthPrecisionAndLength) {
    const ConversionCase cases[] = {
        {"plain", ""},
        {"100%% sure", ""},
        {"%s and %d", "%s %d"},
        {"ddId %lu via %u", "%lu %u"},
        {"    %-30s \"%s\"", "%-30s %s"},
        {"%u.%3.3u s", "%u %3.3u"},
        {"%%%s%%", "%s"},
        {"%#x %08X %hd %lld", "%#x %08X %hd %lld"},
        {"cut %", "%?%"},
        {"bad %q here", "%?%q here"},
    };
    for (const ConversionCase& c : cases) {
        EXPECT_EQ(PrintfConversions(c.format), c.expected) << c.format;
    }
}

TEST(MessageCatalogTest, NamesAndNumbersAreUnique) {
    std::set<int> numbers;
    std::set<std::string> names;
    for (const MessageFormat& entry : kMessageCatalog) {
        // insert returns false in second for a value already in the set, so a repeated number or
        // name fails at its second entry.
        EXPECT_TRUE(numbers.insert(entry.number).second) << entry.number;
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
        // Reading the catalogued conversions must return them unchanged. The table checks compare
        // against this text directly, so an entry written with, say, two blanks between
        // conversions could not match any message.
        EXPECT_EQ(PrintfConversions(entry.conversions), entry.conversions) << entry.name;
    }
}

// The parameter is the file name of the table, so each test below runs once per shipped table.
class StringTableTest : public ::testing::TestWithParam<const char*> {};

TEST_P(StringTableTest, MatchesTheCatalogue) {
    const std::map<int, std::string> table = LoadTable(GetParam());
    std::set<int> catalogued;
    for (const MessageFormat& entry : kMessageCatalog) {
        catalogued.insert(entry.number);
        const auto found = table.find(entry.number);
        // A missing message is recorded and skipped, so one run lists all the gaps and the end
        // iterator is not dereferenced.
        if (found == table.end()) {
            ADD_FAILURE() << entry.number << " (" << entry.name << ") is missing";
            continue;
        }
        EXPECT_EQ(PrintfConversions(found->second), entry.conversions)
            << entry.number << " (" << entry.name << "): \"" << found->second << "\"";
    }
    // The opposite direction: the loop above finds catalogued numbers that the table lacks, this
    // one finds table entries that the catalogue lacks.
    for (const auto& [number, text] : table) {
        EXPECT_TRUE(catalogued.contains(number)) << number << " is not catalogued: " << text;
    }
}

TEST_P(StringTableTest, DataTextsKeepTheirPlainForm) {
    const std::map<int, std::string> table = LoadTable(GetParam());
    EXPECT_EQ(table.at(kMsgPathSeparator), std::string(1, kPathSeparator));
    EXPECT_EQ(table.at(kMsgPlaceholder), "");
    EXPECT_EQ(table.at(kMsgLineEnd), "\r\n");
    const std::string logName = table.at(kMsgVerifyLogName);
    EXPECT_FALSE(logName.empty());
    // Without separators the text stays a bare file name, and without a percent sign it holds no
    // conversion.
    EXPECT_EQ(logName.find_first_of("/\\%"), std::string::npos) << logName;
    EXPECT_FALSE(table.at(kMsgVerifySettingsSection).empty());
    // Brackets delimit a section heading in a settings file, so the name itself must not contain
    // one.
    EXPECT_EQ(table.at(kMsgVerifySettingsSection).find_first_of("[]%"), std::string::npos);
}

TEST_P(StringTableTest, DiagramSummariesBeginWithTheirCutPrefix) {
    const std::map<int, std::string> table = LoadTable(GetParam());
    // The two messages may differ in type, as a message is typed by its conversions; int{} gives
    // the list one element type.
    for (const int number : {int{kMsgDiagramPropertySummary}, int{kMsgUnknownDiagramPropertySummary}}) {
        const std::string& text = table.at(number);
        // Strictly longer than the prefix, so that rest below has a first character to look at.
        // ASSERT stops here because substr throws if the start lies beyond the end.
        ASSERT_GT(text.size(), static_cast<std::size_t>(kDiagramSummaryPrefixLength)) << number;
        // Left off, the prefix must take no conversion and no part of one with it.
        const std::string prefix = text.substr(0, kDiagramSummaryPrefixLength);
        EXPECT_EQ(prefix.find('%'), std::string::npos) << number << ": " << text;
        const std::string rest = text.substr(kDiagramSummaryPrefixLength);
        EXPECT_EQ(PrintfConversions(rest), PrintfConversions(text)) << number;
        EXPECT_NE(rest[0], ' ') << number << ": the error line would begin with a blank";
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, StringTableTest,
                         ::testing::Values("kivoverify.strings", "numbered.strings"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Test names may not contain a dot, so the file extension is cut off:
                             // "numbered.strings" becomes "numbered".
                             return std::string(info.param).substr(0, std::string(info.param).find('.'));
                         });

TEST(NumberedTableTest, EveryShownMessageShowsItsNumber) {
    const std::map<int, std::string> table = LoadTable("numbered.strings");
    // These texts are held to a plain form by DataTextsKeepTheirPlainForm, which also runs on this
    // table. The placeholder, for one, must be empty and so cannot carry a number.
    const std::set<int> data = {kMsgPathSeparator, kMsgVerifyLogName, kMsgPlaceholder, kMsgLineEnd,
                                kMsgVerifySettingsSection};
    for (const MessageFormat& entry : kMessageCatalog) {
        if (data.contains(entry.number)) continue;
        // The brackets are part of the search: 50948 must appear as "[50948]", so the same digits
        // inside a longer number do not count.
        const std::string tag = "[" + std::to_string(entry.number) + "]";
        EXPECT_NE(table.at(entry.number).find(tag), std::string::npos)
            << entry.number << ": \"" << table.at(entry.number) << "\"";
    }
}

}  // namespace
