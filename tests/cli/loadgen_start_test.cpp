// Starting kivo loadgen: the run names that both kivo loadgen and kivo loadreport take or
// refuse, and many runs started at the same moment on one encyclopedia.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/cli/kivo_process.h"

namespace kivotest {
namespace {

constexpr int kUsageError = 64;

// One rule for run names: a name either command refuses is a wrong command line for both; a
// name both take goes on to what comes next (here: an encyclopedia or a run that is not
// there, status 1).
TEST(RunNameRule, BothCommandsTakeAndRefuseTheSameNames) {
    KivoSandbox sandbox;
    std::filesystem::create_directory(sandbox.Path("logs"));
    const struct {
        std::string name;
        bool taken;
    } cases[] = {
        {"R1", true},
        {"run..2", true},
        {"...", true},
        {"with blank", true},
        {std::string(251, 'n'), true},
        {"", false},
        {".", false},
        {"..", false},
        {"sub/R1", false},
        {"sub\\R1", false},
        {"C:R1", false},
        {"tab\there", false},
        {"line\nend", false},
        {"bell\x07", false},
        {"del\x7f", false},
        {std::string(252, 'n'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.size() > 20 ? std::to_string(c.name.size()) + " characters" : c.name);
        const KivoResult loadgen =
            sandbox.Run({"loadgen", sandbox.Path("none"), "--run", c.name});
        const KivoResult loadreport = sandbox.Run({"loadreport", sandbox.Path("logs"), c.name});
        if (c.taken) {
            EXPECT_EQ(loadgen.exitCode, 1) << loadgen.err;
            EXPECT_NE(loadgen.err.find("no encyclopedia at"), std::string::npos) << loadgen.err;
            EXPECT_EQ(loadreport.exitCode, 1) << loadreport.err;
            EXPECT_NE(loadreport.err.find("no run "), std::string::npos) << loadreport.err;
        } else {
            EXPECT_EQ(loadgen.exitCode, kUsageError) << loadgen.err;
            EXPECT_NE(loadgen.err.find("a run name names the run's files and must not be empty"),
                      std::string::npos)
                << loadgen.err;
            EXPECT_EQ(loadreport.exitCode, kUsageError) << loadreport.err;
            EXPECT_NE(loadreport.err.find("a run name names files in LOGFOLDER and must not be"),
                      std::string::npos)
                << loadreport.err;
            // The refused name is shown on the one line of the message.
            EXPECT_EQ(std::count(loadgen.err.begin(), loadgen.err.end(), '\n'), 1) << loadgen.err;
        }
    }
}

constexpr std::chrono::seconds kRunGiveUp(300);

// Runs started at the same moment meet at the population scan, which holds the encyclopedia's
// lock: each waits for the others' scans instead of failing, and every run begins and ends.
TEST(SimultaneousStarts, EveryRunBeginsWhenPairsStartAtOnce) {
    KivoSandbox sandbox;
    const std::string ency = sandbox.Path("ency");
    ASSERT_EQ(sandbox.Run({"import", ency, SampleModelPath()}).exitCode, 0);
    // Two log folders: the pairs share one, or each run of a pair has its own.
    std::vector<std::string> inis;
    for (const char* folder : {"logs1", "logs2"}) {
        std::filesystem::create_directory(sandbox.Path(folder));
        inis.push_back(sandbox.WriteFile(
            std::string(folder) + ".ini",
            "[General]\nLogFolder=" + sandbox.Path(folder) + "\nDuration=2\nTraceLog=4\n"));
    }
    constexpr int kPairs = 10;
    for (int pair = 0; pair < kPairs; ++pair) {
        SCOPED_TRACE("pair " + std::to_string(pair));
        std::vector<std::unique_ptr<KivoChild>> children;
        std::vector<std::string> logs;
        for (int member = 0; member < 2; ++member) {
            const int folder = pair % 2 == 0 ? 0 : member;
            const std::string run = "P" + std::to_string(pair) + "-" + std::to_string(member);
            children.push_back(sandbox.Start(
                {"loadgen", ency, "--run", run, "--ini", inis[folder], "--speed", "max"}));
            logs.push_back(sandbox.Path("logs" + std::to_string(folder + 1) + "/" + run + ".LOG"));
        }
        for (int member = 0; member < 2; ++member) {
            const KivoResult result = children[member]->Wait(kRunGiveUp);
            EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
            const std::string runLog = ReadFile(logs[member]);
            EXPECT_NE(runLog.find("Load Generation set: "), std::string::npos) << runLog;
            EXPECT_NE(runLog.find("Load Duration: 0:03"), std::string::npos) << runLog;
        }
    }
}

}  // namespace
}  // namespace kivotest
