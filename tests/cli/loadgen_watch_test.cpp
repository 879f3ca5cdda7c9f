// Watching kivo loadgen: the progress line on a terminal (and nowhere else), the summary at
// the end, and a run halted by a failing operation, alone and as one of several users.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/cli/kivo_process.h"
#include "tests/cli/terminal_run.h"

namespace kivotest {
namespace {

constexpr const char* kEraseLine = "\r\x1b[K";

// Settings with one kind of session on (its section's lines given) and every other kind off.
std::string OneSessionKind(const std::string& section, const std::string& lines) {
    std::string text;
    for (const char* name : {"Diagram", "Definition", "Browser", "Refresh", "AddDefinition",
                             "DeleteDefinition", "FKProp"}) {
        text += "[" + std::string(name) + "]\n" + (name == section ? lines : "Sessions=0\n");
    }
    return text;
}

// A sandbox with the sample encyclopedia in "ency" and an empty log folder "logs".
class LoadGenWatch : public ::testing::Test {
protected:
    void SetUp() override {
        ency_ = sandbox_.Path("ency");
        ASSERT_EQ(sandbox_.Run({"import", ency_, SampleModelPath()}).exitCode, 0);
        std::filesystem::create_directory(sandbox_.Path("logs"));
    }

    // A settings file with the log folder "logs", these [General] lines and these sections.
    std::string WriteRunSettings(const std::string& name, const std::string& general,
                                 const std::string& sections) {
        return sandbox_.WriteFile(name, "[General]\nLogFolder=" + sandbox_.Path("logs") + "\n" +
                                            general + sections);
    }

    // Diagram files gone: every FK propagation fails when it opens its diagram, which halts
    // the run.
    void RemoveDiagramFiles() {
        for (const auto& entry : std::filesystem::directory_iterator(ency_)) {
            if (entry.path().extension() == ".DGX") std::filesystem::remove(entry.path());
        }
    }

    KivoSandbox sandbox_;
    std::string ency_;
};

int CountMatches(const std::string& text, const std::regex& pattern) {
    return static_cast<int>(std::distance(
        std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

// A run of 20 seconds of load clock at 10 a second, with one diagram session that opens a
// diagram at second 16 and closes it at 18 (and opens again): on a terminal the line is redrawn a few times.
// It is drawn only there, and not with --quiet; the summary is written in every case, on a
// line of its own.
TEST_F(LoadGenWatch, ProgressLineOnATerminalOnlyAndTheSummaryAlways) {
    const std::string ini = WriteRunSettings(
        "watch.ini", "Duration=20\nTraceLog=4\nSeed=7\n",
        OneSessionKind("Diagram",
                       "Sessions=1\nIntervalMin=1\nIntervalMax=1\nDurationMin=2\nDurationMax=2\n"));
    const std::vector<std::string> run = {"loadgen", ency_, "--run", "WATCH", "--ini", ini,
                                          "--speed", "10"};
    const std::regex progress(R"(\r\x1b\[K\d+:\d\d/0:20 load clock, \d+ ops)");
    const std::regex summary(
        "(^|\n|\x1b\\[K)Run WATCH ended after 0:21 of load clock \\(Duration 0:20\\)\r?\n"
        "[\\s\\S]*\n  diagram-open +[1-9]\\d* +0 +0 +\\d+\\.\\d{3} ");
    struct Case {
        const char* name;
        bool terminal;
        bool quiet;
    };
    const Case cases[] = {
        {"terminal", true, false},
        {"terminal --quiet", true, true},
        {"pipe", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = run;
        if (c.quiet) args.push_back("--quiet");
        std::string output;
        int exitCode = -1;
        if (c.terminal) {
            const TerminalRun shown = RunOnTerminal(sandbox_, args);
            output = shown.output;
            exitCode = shown.exitCode;
        } else {
            const KivoResult piped = sandbox_.Run(args);
            EXPECT_EQ(piped.err, "");
            output = piped.out;
            exitCode = piped.exitCode;
        }
        EXPECT_EQ(exitCode, 0) << output;
        EXPECT_TRUE(std::regex_search(output, summary)) << output;
        const bool lineShown = c.terminal && !c.quiet;
        if (lineShown) {
            EXPECT_GE(CountMatches(output, progress), 2) << output;
        } else {
            EXPECT_EQ(output.find(kEraseLine), std::string::npos) << output;
            EXPECT_EQ(output.find("load clock,"), std::string::npos) << output;
        }
        // The line is gone at the end: the output ends with the summary's last line.
        ASSERT_FALSE(output.empty());
        EXPECT_EQ(output.back(), '\n') << output;
    }
}

TEST_F(LoadGenWatch, HaltedRunEndsWithStatus1AndItsReasonOnOneLine) {
    RemoveDiagramFiles();
    const std::string ini =
        WriteRunSettings("halt.ini", "Duration=120\nTraceLog=4\nSeed=7\n",
                         OneSessionKind("FKProp", "Sessions=1\nIntervalMin=1\nIntervalMax=1\n"));
    const KivoResult result =
        sandbox_.Run({"loadgen", ency_, "--run", "HALT", "--ini", ini, "--speed", "max"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(
        std::regex_match(result.err, std::regex("kivo loadgen: run HALT halted: [^\n]*FKProp[^\n]*\n")))
        << result.err;
    EXPECT_NE(result.out.find("Run HALT halted after 0:16 of load clock (Duration 2:00): "),
              std::string::npos)
        << result.out;
}

// Two users whose FK propagation fails at its first action: with seed 1 the first user's
// first action falls within the 20 seconds and the second user's after them. The parent
// draws one line for both, names the user that halted and ends with status 1.
TEST_F(LoadGenWatch, UsersThatHaltAreNamedAndFailTheCommand) {
    RemoveDiagramFiles();
    const std::string ini =
        WriteRunSettings("team.ini", "Duration=20\nTraceLog=4\n",
                         OneSessionKind("FKProp", "Sessions=1\nIntervalMin=1\nIntervalMax=10\n"));
    const TerminalRun run = RunOnTerminal(sandbox_, {"loadgen", ency_, "--run", "TEAM", "--users",
                                                     "2", "--seed", "1", "--ini", ini, "--speed",
                                                     "max"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    for (const char* expected :
         {"\r\x1b[Kusers: ", "Run TEAM-1 halted after 0:", "Run TEAM-2 ended after 0:21 ",
          "loadgen: TEAM-2 ended with status 0\r\n", "loadgen: halted: TEAM-1\r\n",
          "kivo loadgen: run TEAM-1 halted: ",
          "kivo loadgen: 1 of 2 users halted or failed: TEAM-1 (halted)\r\n"}) {
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n"
                                                                << run.output;
    }
    EXPECT_EQ(run.output.find("loadgen: failed:"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace kivotest
