// The progress line of verify and import: on a terminal (a pseudo-terminal here) it is drawn
// on standard error; on a pipe, and on a terminal with --quiet, nothing is.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/cli/kivo_process.h"
#include "tests/cli/terminal_run.h"

namespace kivotest {
namespace {

// Back to the first column, then the ANSI sequence that erases to the end of the line. Finding it
// in the output is how the tests tell that a progress line was drawn.
constexpr const char* kEraseLine = "\r\x1b[K";

class Progress : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running on a missing encyclopedia.
        ASSERT_EQ(sandbox_.Run({"import", sandbox_.Path("ency"), SampleModelPath()}).exitCode, 0);
    }
    KivoSandbox sandbox_;
};

TEST_F(Progress, VerifyShowsPhaseCountsAndTimeOnATerminalOnly) {
    const TerminalRun shown = RunOnTerminal(sandbox_, {"verify", sandbox_.Path("ency")});
    EXPECT_EQ(shown.exitCode, 0) << shown.output;
    EXPECT_NE(shown.output.find(kEraseLine), std::string::npos) << shown.output;
    // Phase, done of the total, seconds since the start.
    EXPECT_TRUE(
        std::regex_search(shown.output, std::regex("pass 1: entities: 0/[1-9][0-9]*, [0-9]+s")))
        << shown.output;
    // The total must start with a nonzero digit: "3/12, 0s" matches and "0/0, 0s" does not. The
    // done count may be anything here, whereas the entities line above has to be seen at 0.
    EXPECT_TRUE(std::regex_search(shown.output,
                                  std::regex("pass 1: relationships: [0-9]+/[1-9][0-9]*, [0-9]+s")))
        << shown.output;

    const TerminalRun quiet = RunOnTerminal(sandbox_, {"verify", sandbox_.Path("ency"), "--quiet"});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.output.find(kEraseLine), std::string::npos) << quiet.output;
    // The terminal carries standard output too, so the report has to be there even when the
    // progress is not.
    EXPECT_NE(quiet.output.find("Errors:"), std::string::npos) << quiet.output;

    const KivoResult piped = sandbox_.Run({"verify", sandbox_.Path("ency")});
    EXPECT_EQ(piped.exitCode, 0);
    EXPECT_TRUE(piped.err.empty()) << piped.err;
}

TEST_F(Progress, ImportShowsItsPhasesOnATerminalOnly) {
    // Each import gets a folder of its own, since import refuses one that is not empty.
    const TerminalRun shown =
        RunOnTerminal(sandbox_, {"import", sandbox_.Path("shown"), SampleModelPath()});
    EXPECT_EQ(shown.exitCode, 0) << shown.output;
    EXPECT_NE(shown.output.find(std::string(kEraseLine) + "reading the model..."),
              std::string::npos)
        << shown.output;

    const TerminalRun quiet =
        RunOnTerminal(sandbox_, {"import", sandbox_.Path("quiet"), SampleModelPath(), "--quiet"});
    EXPECT_EQ(quiet.exitCode, 0) << quiet.output;
    EXPECT_TRUE(quiet.output.empty()) << quiet.output;

    const KivoResult piped = sandbox_.Run({"import", sandbox_.Path("piped"), SampleModelPath()});
    EXPECT_EQ(piped.exitCode, 0);
    EXPECT_TRUE(piped.err.empty()) << piped.err;
}

}  // namespace
}  // namespace kivotest
