// The shared log: its columns, its run-name column, and lines lost while another holds it.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "frame/host/win32.h"
#include "loadgen/output/shared_log.h"
#include "loadgen/run/load_gen_state.h"
#include "tests/loadgen/load_gen_fixture.h"

namespace loadgentest {
namespace {

// The tests share a fresh log folder and the run name run1, which turns up in the expected lines
// padded to seven characters.
class SharedLogTest : public LoadGenFixture {
protected:
    void SetUp() override {
        LoadGenFixture::SetUp();
        UseLogFolder("logs", "run1");
    }
    // The shared log's lines without their date and time.
    std::vector<std::string> LinesAfterTime() const {
        std::vector<std::string> lines;
        // The date and time change from one test run to the next, so this pattern checks their
        // form and cuts them off; the rest of the line can then be compared exactly.
        const std::regex dateAndTime("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d ");
        for (const std::string& line : SplitCrLfLines(ReadLog(kSharedLogName))) {
            std::smatch found;
            EXPECT_TRUE(std::regex_search(line, found, dateAndTime)) << line;
            lines.push_back(found.suffix());
        }
        return lines;
    }
};

TEST_F(SharedLogTest, EveryLineNamesItsRunInSevenCharacters) {
    // A short name is padded on the left to seven characters and a long one keeps its first seven:
    // abc becomes four blanks and abc.
    const struct {
        const char* runName;
        const char* column;
    } cases[] = {{"abc", "    abc"}, {"seven77", "seven77"}, {"twelve-chars", "twelve-"}};
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        std::string(c.runName).copy(run_.state.runName, sizeof run_.state.runName - 1);
        // std::string::copy writes no terminator. The index is within bounds as long as the name
        // is shorter than the state's array.
        run_.state.runName[std::string(c.runName).size()] = '\0';
        EXPECT_EQ(AppendSharedLogLine(run_, "10:00:00 a line"), 1);
        // The 0 after the name is the number of lines lost just before this one.
        expected.push_back(std::string(c.column) + " 0 10:00:00 a line");
    }
    EXPECT_EQ(LinesAfterTime(), expected);
    EXPECT_EQ(ReadLog(kSharedLogName).substr(ReadLog(kSharedLogName).size() - 2), "\r\n");
}

TEST_F(SharedLogTest, AnExistingLogIsAppendedTo) {
    folder_.Write("logs/loadgen.log", "another run's line\r\n");
    EXPECT_EQ(AppendSharedLogLine(run_, "mine"), 1);
    const std::vector<std::string> lines = SplitCrLfLines(ReadLog(kSharedLogName));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "another run's line");
    EXPECT_TRUE(lines[1].ends_with("   run1 0 mine")) << lines[1];
}

// While another holds the file, a line is lost after its time runs out; the next line that
// gets through tells how many were lost just before it.
TEST_F(SharedLogTest, LinesLostToAHeldLogAreCountedInTheNextLine) {
    // This line creates the log, which the _lopen below needs because it opens existing files
    // only.
    EXPECT_EQ(AppendSharedLogLine(run_, "before"), 1);
    const std::string path = logFolder_ + kSharedLogName;
    const HFILE held = _lopen(path.c_str(), OF_READWRITE | OF_SHARE_EXCLUSIVE);
    ASSERT_NE(held, HFILE_ERROR);
    EXPECT_EQ(AppendSharedLogLine(run_, "lost one"), 0);
    EXPECT_EQ(AppendSharedLogLine(run_, "lost two"), 0);
    EXPECT_EQ(run_.state.sharedLogFailures, 2u);
    // The hold must end before the next append, which would otherwise be lost as well.
    EXPECT_EQ(_lclose(held), 0);

    EXPECT_EQ(AppendSharedLogLine(run_, "after"), 1);
    EXPECT_EQ(AppendSharedLogLine(run_, "later"), 1);
    // The count of 2 goes out with the first line that gets through, and the next line starts
    // again at 0.
    EXPECT_EQ(LinesAfterTime(), (std::vector<std::string>{"   run1 0 before", "   run1 2 after",
                                                          "   run1 0 later"}));
}

TEST_F(SharedLogTest, AWriterHasTheLogToItself) {
    EXPECT_EQ(AppendSharedLogLine(run_, "before"), 1);
    const std::string path = logFolder_ + kSharedLogName;
    // Even a handle opened just for reading keeps the writer out, because the writer won't share
    // the file.
    const HFILE reader = _lopen(path.c_str(), OF_READ);
    ASSERT_NE(reader, HFILE_ERROR);
    EXPECT_EQ(AppendSharedLogLine(run_, "lost"), 0) << "a writer has the file to itself";
    EXPECT_EQ(_lclose(reader), 0);
    EXPECT_EQ(AppendSharedLogLine(run_, "after"), 1);
    EXPECT_EQ(LinesAfterTime(), (std::vector<std::string>{"   run1 0 before", "   run1 1 after"}));
}

}  // namespace
}  // namespace loadgentest
