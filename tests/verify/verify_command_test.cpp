// kivo verify as a user runs it: the built command in a subprocess.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/numbered_message.h"
#include "tests/verify/verify_fixture.h"

namespace verifytest {
namespace {

// The command runs as its own process, so these tests see just its exit status, its printed text
// and the files it leaves. The fixture supplies the encyclopedia and settings on disk.
class VerifyCommandTest : public VerifyFixture {
protected:
    // Runs kivo with the fixture's settings file and the numbered string table.
    CommandOutcome RunKivo(const std::string& arguments) const {
        // The arguments go into the shell line unquoted, so one string may hold a folder and
        // several options, and an empty string leaves the folder out altogether.
        return RunShellCommand(BuildDir() + "/kivo --settings " + workFolder_ + "/kivo.ini verify " +
                               arguments + " --strings " + BuildDir() + "/numbered.strings");
    }
};

struct ExitCase {
    const char* label;
    bool orphan;             // a symbol on no diagram: one error, mended by repair
    bool duplicateNames;     // verify-only leaves them: the pass fails
    const char* options;
    int status;
};

class VerifyExitStatusTest : public VerifyCommandTest,
                             public ::testing::WithParamInterface<ExitCase> {};

// The pass header is expected in every case, also with status 2, which shows that the failure came
// from a pass and not from a refused command line.
TEST_P(VerifyExitStatusTest, ExitStatusFollowsTheResult) {
    const ExitCase& c = GetParam();
    if (c.orphan) AddEntity({kMajorSymbol, kSymbolType, "Orphan", 10});
    if (c.duplicateNames) {
        AddEntity({kMajorDiagram, kDiagramType, "A", 1});
        AddEntity({kMajorDiagram, kDiagramType, "A", 2});
    }
    WriteEncyclopedia();
    const CommandOutcome outcome = RunKivo(folder_ + " " + c.options);
    EXPECT_EQ(outcome.status, c.status) << outcome.output;
    EXPECT_NE(outcome.output.find(Numbered(kMsgPassHeader) + " "), std::string::npos)
        << outcome.output;
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, VerifyExitStatusTest,
    ::testing::Values(ExitCase{"Clean", false, false, "", 0},
                      ExitCase{"ErrorsFound", true, false, "", 1},
                      ExitCase{"RepairedToClean", true, false, "--repair", 0},
                      ExitCase{"PassFailed", false, true, "", 2}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.label); });

// A well-formed line naming an absent folder ends with 2, like a failed pass. A line without a
// folder or with an unknown option ends with 64.
TEST_F(VerifyCommandTest, MissingEncyclopediaAndWrongLineAreFailures) {
    EXPECT_EQ(RunKivo(workFolder_ + "/absent").status, 2);
    EXPECT_EQ(RunKivo("").status, 64);
    EXPECT_EQ(RunKivo(workFolder_ + " --bogus").status, 64);
}

TEST_F(VerifyCommandTest, OptionsReachTheVerification) {
    AddEntity({kMajorDiagram, kDiagramType, "D", 1});
    AddSymbolOn(2, "EmptyMemo", {1});
    WriteEncyclopedia();

    const CommandOutcome outcome =
        RunKivo(folder_ + " --title Nightly --warnings --log night.log");

    // Position 0 in rfind demands that the output begins with this text: the title, an empty line,
    // then the title again above the pass.
    EXPECT_EQ(outcome.output.rfind("Nightly\n\nNightly\n", 0), 0u) << outcome.output;
    EXPECT_NE(
        outcome.output.find("    " + Numbered(kMsgWarningLine, kMsgMemoEmpty) + " 2 EmptyMemo"),
        std::string::npos)
        << outcome.output;
    // The log line is checked to its end: after the name come the type's name and number (28 is
    // kSymbolType), then CR LF.
    const std::string log = ReadFileBytes(folder_ + "/night.log");
    EXPECT_NE(log.find("    " + Numbered(kMsgWarningLine, kMsgMemoEmpty) +
                       " 2 EmptyMemo Table Icon 28\r\n"),
              std::string::npos)
        << log;
}

// A table whose text reads texts where the module passes an integer would crash the run.
TEST_F(VerifyCommandTest, TableWhoseTextsTakeOtherArgumentsIsRefusedBeforeVerifying) {
    AddEntity({kMajorDiagram, kDiagramType, "D", 1});
    WriteEncyclopedia();
    std::string table = ReadFileBytes(BuildDir() + "/numbered.strings");
    const std::string entry = "\n51054\t" + Numbered(kMsgRelCount) + " %d\n";
    const std::size_t at = table.find(entry);
    // The search result is used as an iterator offset and a replace position below, so the test
    // must stop here if the entry is absent.
    ASSERT_NE(at, std::string::npos);
    const int line = static_cast<int>(std::count(table.begin(), table.begin() + at, '\n')) + 2;
    table.replace(at, entry.size(), "\n51054\t%s %s %s\n");
    const std::string path = workFolder_ + "/bad.strings";
    std::ofstream(path, std::ios::binary) << table;

    // RunKivo would name the numbered table, so the command is spelled out with the altered one.
    const CommandOutcome outcome = RunShellCommand(BuildDir() + "/kivo --settings " + workFolder_ +
                                                   "/kivo.ini verify " + folder_ + " --strings " +
                                                   path);
    EXPECT_EQ(outcome.status, 2) << outcome.output;
    EXPECT_NE(outcome.output.find(path + ":" + std::to_string(line) +
                                  ": message 51054 (kMsgRelCount) takes \"%d\""),
              std::string::npos)
        << outcome.output;
    EXPECT_EQ(outcome.output.find(Numbered(kMsgPassHeader)), std::string::npos)
        << "nothing was verified";
}

}  // namespace
}  // namespace verifytest
