// kivo loadgen: the command line, a whole short run on the sample encyclopedia, stopping a
// run by signal, and two runs sharing one encyclopedia and one log folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/kivo_process.h"

namespace kivotest {
namespace {

TEST(LoadGenCommandLine, WrongCommandLinesAreRefused) {
    KivoSandbox sandbox;
    const std::string ency = sandbox.Path("ency");
    struct Case {
        std::vector<std::string> args;
        const char* reason;  // part of the one line on standard error
    };
    const Case cases[] = {
        {{ency}, "--run NAME is required"},
        {{"--run", "R1"}, "expected one ENCY"},
        {{ency, "--run", ""}, "a run name names the run's files"},
        {{ency, "--run", "sub/R1"}, "a run name names the run's files"},
        {{ency, "--run", "sub\\R1"}, "a run name names the run's files"},
        {{ency, "--run", "C:R1"}, "a run name names the run's files"},
        {{ency, "--run", ".."}, "a run name names the run's files"},
        {{ency, "--run", "R1", "--speed", "0"}, "expected a number of at least 1 or max"},
        {{ency, "--run", "R1", "--speed", "-2"}, "expected a number of at least 1 or max"},
        {{ency, "--run", "R1", "--speed", "5x"}, "expected a number of at least 1 or max"},
        {{ency, "--run", "R1", "--speed", "MAX"}, "expected a number of at least 1 or max"},
        {{ency, "--run", "R1", "--speed", "99999999999"}, "expected a number of at least 1 or max"},
        {{ency, "--run", "R1", "--speed"}, "needs a value"},
        {{ency, "--run", "R1", "--users", "0"}, "expected a number from 1 to 64"},
        {{ency, "--run", "R1", "--users", "65"}, "expected a number from 1 to 64"},
        {{ency, "--run", "R1", "--users", "two"}, "expected a number from 1 to 64"},
        {{ency, "--run", "R1", "--seed", "-1"}, "expected a whole number from 0"},
        {{ency, "--run", "R1", "--seed", "2147483648"}, "expected a whole number from 0"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"loadgen"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const KivoResult result = sandbox.Run(args);
        SCOPED_TRACE(result.err);
        EXPECT_EQ(result.exitCode, 64);
        EXPECT_NE(result.err.find(c.reason), std::string::npos);
    }
}

// The exact header row of the statistics file: twelve pieces and the line end.
const std::string kStatisticsHeader =
    "Time,Load Time,Operation Count,Operation Time,Operation Utilization,Open Count,Open Time,"
    "I/O Time,I/O Utilization,"
    "Lock Count,Lock Time,Lock Utilization,Wait Count,Wait Time,Wait Utilization,"
    "Refresh Count,Refresh Time,Refresh Utilization,Refresh Average,"
    "Browser Open Count,Browser Open Time,Browser Open Utilization,Browser Open Average,"
    "Diagram Open Count,Diagram Open Time,Diagram Open Average,"
    "Diagram Close Count,Diagram Close Time,Diagram Close Average,Diagram Close Symbols,"
    "Diagram Total Count,Diagram Total Time,Diagram Total Utilization,Diagram Total Average,"
    "Definition Open Count,Definition Open Time,Definition Open Average,"
    "Definition Close Count,Definition Close Time,Definition Close Average,"
    "Definition Total Count,Definition Total Time,Definition Total Utilization,"
    "Definition Total Average,"
    "Definition Saves,Definition Cancels,Definition Renames,"
    "Definition Adds,Definition Add Time,Definition Deletes,Definition Delete Time\r\n";

std::vector<std::string> SplitLines(const std::string& text, const std::string& lineEnd) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t end; (end = text.find(lineEnd, begin)) != std::string::npos;
         begin = end + lineEnd.size()) {
        lines.push_back(text.substr(begin, end - begin));
    }
    if (begin < text.size()) lines.push_back(text.substr(begin));
    return lines;
}

std::vector<std::string> SplitFields(const std::string& row) {
    std::vector<std::string> fields;
    std::istringstream in(row);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    return fields;
}

// Long enough for a short run under an emulator; a run that ignores its stop would go on.
constexpr std::chrono::seconds kRunGiveUp(120);

// A sandbox with the sample encyclopedia in "ency" and an empty log folder "logs".
class LoadGenRun : public ::testing::Test {
protected:
    void SetUp() override {
        ency_ = sandbox_.Path("ency");
        ASSERT_EQ(sandbox_.Run({"import", ency_, SampleModelPath()}).exitCode, 0);
        std::filesystem::create_directory(sandbox_.Path("logs"));
    }

    // A settings file with the log folder "logs" and these further [General] lines.
    std::string WriteRunSettings(const std::string& name, const std::string& general) {
        return sandbox_.WriteFile(name, "[General]\nLogFolder=" + sandbox_.Path("logs") + "\n" +
                                            general);
    }

    std::string LogPath(const std::string& name) const { return sandbox_.Path("logs/" + name); }

    // Polls the file until it holds the text; gives up after a generous while so that a
    // fault fails the test instead of hanging it.
    bool WaitForText(const std::string& path, const std::string& text) const {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (ReadFile(path).find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    KivoSandbox sandbox_;
    std::string ency_;
};

TEST_F(LoadGenRun, EncyclopediaOrStartThatFailsEndsWithStatus1) {
    const KivoResult missing = sandbox_.Run({"loadgen", sandbox_.Path("none"), "--run", "R1"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("no encyclopedia at " + sandbox_.Path("none")), std::string::npos)
        << missing.err;

    const KivoResult noIni =
        sandbox_.Run({"loadgen", ency_, "--run", "R1", "--ini", sandbox_.Path("absent.ini")});
    EXPECT_EQ(noIni.exitCode, 1);
    EXPECT_NE(noIni.err.find("absent.ini"), std::string::npos) << noIni.err;

    // A name that fits no file once the log folder is put before it: only the module knows
    // the folder, so its start refuses the name.
    WriteRunSettings("KIVOLOADGN.INI", "Duration=1\n");
    const std::string longName(250, 'N');
    const KivoResult refused =
        sandbox_.Run({"loadgen", ency_, "--run", longName, "--speed", "max"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.out.find("cannot name a file"), std::string::npos) << refused.out;
    EXPECT_NE(refused.err.find("on " + ency_ + " did not start"), std::string::npos) << refused.err;
}

TEST_F(LoadGenRun, ShortRunWritesHeaderRowsAndTotals) {
    const std::string ini = WriteRunSettings(
        "short-run.ini", "Duration=120\nReporting=60\nLogging=60\nTraceLog=6\nSeed=7\n");
    const KivoResult result =
        sandbox_.Run({"loadgen", ency_, "--run", "SHORT", "--ini", ini, "--speed", "max"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out.rfind("Run SHORT ended after 2:01 ", 0), 0u)
        << "TraceLog 6 writes nothing to the report window, only the summary is there: "
        << result.out;

    const std::vector<std::string> rows = SplitLines(ReadFile(LogPath("SHORT.CSV")), "\r\n");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0] + "\r\n", kStatisticsHeader);
    for (const auto& [row, loadTime] : {std::pair{1, "1:00"}, std::pair{2, "2:00"}}) {
        const std::vector<std::string> fields = SplitFields(rows[row]);
        EXPECT_EQ(fields.size(), 51u) << rows[row];
        ASSERT_GE(fields.size(), 2u);
        EXPECT_EQ(fields[1], loadTime) << rows[row];
    }

    const std::string runLog = ReadFile(LogPath("SHORT.LOG"));
    EXPECT_NE(runLog.find("Seed: 7, Before Log: 0"), std::string::npos) << runLog;
    EXPECT_NE(runLog.find("Load Duration: 2:01"), std::string::npos) << runLog;
}

// --timing tells the benchmarks what the ticks cost, on standard error only: the run's
// outputs stay as they are.
TEST_F(LoadGenRun, TimingIsPrintedOnStandardErrorOnlyWhenAsked) {
    const std::string ini = WriteRunSettings("timed.ini", "Duration=30\nTraceLog=4\nSeed=7\n");
    const KivoResult timed = sandbox_.Run(
        {"loadgen", ency_, "--run", "TIMED", "--ini", ini, "--speed", "max", "--timing"});
    ASSERT_EQ(timed.exitCode, 0) << timed.err;
    EXPECT_EQ(timed.out.find("timing"), std::string::npos) << timed.out;
    // The gate's tick serves the first second; the tick after the 30th ends the run.
    EXPECT_TRUE(std::regex_match(
        timed.err, std::regex(R"(timing: ticks 31 wall \d+\.\d{3} tick \d+\.\d{3} )"
                              R"(store \d+\.\d{3} own -?\d+\.\d{3}\n)")))
        << timed.err;
    EXPECT_EQ(ReadFile(LogPath("TIMED.LOG")).find("timing"), std::string::npos);

    const KivoResult untimed =
        sandbox_.Run({"loadgen", ency_, "--run", "UNTIMED", "--ini", ini, "--speed", "max"});
    ASSERT_EQ(untimed.exitCode, 0) << untimed.err;
    EXPECT_EQ(untimed.err, "");
}

TEST_F(LoadGenRun, InterruptStopsARunningRunThroughTheModule) {
    WriteRunSettings("KIVOLOADGN.INI", "Duration=0\nTraceLog=4\n");
    auto child = sandbox_.Start({"loadgen", ency_, "--run", "ENDLESS", "--speed", "1"});
    ASSERT_TRUE(WaitForText(LogPath("ENDLESS.LOG"), "Load Generation starting"));
    child->Signal(SIGINT);
    const KivoResult result = child->Wait(kRunGiveUp);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string runLog = ReadFile(LogPath("ENDLESS.LOG"));
    EXPECT_NE(runLog.find("Load Generation halted"), std::string::npos) << runLog;
    EXPECT_NE(runLog.find("Load Duration: "), std::string::npos) << "the totals are written";
}

// Another program holds the encyclopedia lock (an flock on the database's lock file) until
// the end of the scope.
class EncyclopediaLockHeld {
public:
    explicit EncyclopediaLockHeld(const std::string& ency)
        : fd_(::open((ency + "/kivo.db.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~EncyclopediaLockHeld() {
        if (fd_ >= 0) ::close(fd_);
    }
    EncyclopediaLockHeld(const EncyclopediaLockHeld&) = delete;
    EncyclopediaLockHeld& operator=(const EncyclopediaLockHeld&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    int fd_;
};

// Ctrl-C is served at once whatever the run is doing, here waiting for the encyclopedia lock
// with a LockWait of an hour: at the start, the run ends without having begun; in an FK
// propagation's reorganization, the run ends with its totals, and the cut-short action is no
// failure.
TEST_F(LoadGenRun, InterruptIsServedWhileTheRunWaitsForALock) {
    WriteRunSettings("KIVOLOADGN.INI",
                     "Duration=0\nTraceLog=4\nLockWait=3600\n"
                     "[Diagram]\nSessions=0\n[Definition]\nSessions=0\n[Browser]\nSessions=0\n"
                     "[Refresh]\nSessions=0\n[AddDefinition]\nSessions=0\n"
                     "[DeleteDefinition]\nSessions=0\n"
                     "[FKProp]\nSessions=1\nIntervalMin=2\nIntervalMax=2\nRunReorg=Y\n");
    {
        SCOPED_TRACE("start");
        EncyclopediaLockHeld lock(ency_);
        ASSERT_TRUE(lock.held());
        auto child = sandbox_.Start({"loadgen", ency_, "--run", "START", "--speed", "5"});
        ASSERT_TRUE(WaitForText(LogPath("START.LOG"), "waiting for the encyclopedia lock"));
        child->Signal(SIGINT);
        const KivoResult result = child->Wait(kRunGiveUp);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.err.find("stopped while the run START was starting; it never ran"),
                  std::string::npos)
            << result.err;
    }
    {
        SCOPED_TRACE("session");
        auto child = sandbox_.Start({"loadgen", ency_, "--run", "SESSION", "--speed", "5"});
        ASSERT_TRUE(WaitForText(LogPath("SESSION.LOG"), "Load Generation starting"));
        EncyclopediaLockHeld lock(ency_);
        ASSERT_TRUE(lock.held());
        ASSERT_TRUE(WaitForText(LogPath("SESSION.LOG"), "FKProp Reorg waiting"));
        child->Signal(SIGINT);
        const KivoResult result = child->Wait(kRunGiveUp);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        const std::string runLog = ReadFile(LogPath("SESSION.LOG"));
        EXPECT_NE(runLog.find("[0] FKProp stopped before it ended: the host was asked to quit"),
                  std::string::npos)
            << runLog;
        EXPECT_NE(runLog.find("Load Duration: "), std::string::npos) << "the totals are written";
        EXPECT_EQ(runLog.find("Failures; "), std::string::npos) << runLog;
    }
}

TEST_F(LoadGenRun, TerminationAtTheStartGateEndsWithStatus1AndKeepsNothing) {
    WriteRunSettings("KIVOLOADGN.INI", "Duration=1\nTraceLog=4\n");
    sandbox_.WriteFile("logs/wait.tmp", "");
    auto held = sandbox_.Start({"loadgen", ency_, "--run", "HELD", "--speed", "max"});
    ASSERT_TRUE(WaitForText(LogPath("HELD.LOG"), "waiting on deletion of WAIT.TMP"));
    held->Signal(SIGTERM);
    const KivoResult result = held->Wait(kRunGiveUp);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("HELD was waiting to begin"), std::string::npos) << result.err;

    std::filesystem::remove(LogPath("wait.tmp"));
    const KivoResult next = sandbox_.Run({"loadgen", ency_, "--run", "NEXT", "--speed", "max"});
    EXPECT_EQ(next.exitCode, 0) << "nothing stays locked: " << next.out << next.err;
}

// Only diagram sessions, each acting at second 16 and holding what it opened for 1000 seconds.
std::string DiagramSessionsOnly(int sessions) {
    return "[Diagram]\nSessions=" + std::to_string(sessions) +
           "\nIntervalMin=1\nIntervalMax=1\nDurationMin=1000\nDurationMax=1000\n"
           "[Definition]\nSessions=0\n[Browser]\nSessions=0\n[Refresh]\nSessions=0\n"
           "[AddDefinition]\nSessions=0\n[DeleteDefinition]\nSessions=0\n[FKProp]\nSessions=0\n";
}

int CountMatches(const std::string& text, const std::regex& pattern) {
    return static_cast<int>(std::distance(
        std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

// The first run holds all three diagrams of the sample open; the second run's diagram session
// then finds every diagram it draws locked by the other process. Both end with their totals
// and leave the encyclopedia sound.
TEST_F(LoadGenRun, RunFindsTheDiagramsThatAnotherRunHoldsLocked) {
    const std::string holder = WriteRunSettings(
        "holder.ini", "Duration=0\nTraceLog=4\nSeed=7\n" + DiagramSessionsOnly(3));
    const std::string visitor = WriteRunSettings(
        "visitor.ini", "Duration=60\nTraceLog=4\nSeed=8\n" + DiagramSessionsOnly(1));
    auto first =
        sandbox_.Start({"loadgen", ency_, "--run", "HOLDER", "--ini", holder, "--speed", "20"});
    const std::regex opened(R"(\] Open Diagram <\d+> \()");
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (CountMatches(ReadFile(LogPath("HOLDER.LOG")), opened) < 3) {
        ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << ReadFile(LogPath("HOLDER.LOG"));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    const KivoResult second =
        sandbox_.Run({"loadgen", ency_, "--run", "VISITOR", "--ini", visitor, "--speed", "max"});
    EXPECT_EQ(second.exitCode, 0) << second.out << second.err;
    first->Signal(SIGINT);
    const KivoResult firstResult = first->Wait(kRunGiveUp);
    EXPECT_EQ(firstResult.exitCode, 0) << firstResult.out << firstResult.err;

    const std::string visitorLog = ReadFile(LogPath("VISITOR.LOG"));
    EXPECT_EQ(CountMatches(visitorLog, std::regex("unavailable \\(locked\\)")), 10) << visitorLog;
    EXPECT_NE(visitorLog.find("Load Duration: 1:01"), std::string::npos) << visitorLog;
    const std::string holderLog = ReadFile(LogPath("HOLDER.LOG"));
    EXPECT_NE(holderLog.find("Diagram Close; Count: 3 "), std::string::npos)
        << "the stop closed what the run held: " << holderLog;
    EXPECT_EQ(sandbox_.Run({"verify", ency_}).exitCode, 0);
}

// A simulated hour with every session kind at its default count: every kind of operation
// happens, and what the sessions wrote leaves the encyclopedia sound.
TEST_F(LoadGenRun, SimulatedHourOfEveryKindLeavesTheEncyclopediaSound) {
    const std::string ini = WriteRunSettings("hour.ini", "Duration=3600\nTraceLog=4\nSeed=7\n");
    const KivoResult run =
        sandbox_.Run({"loadgen", ency_, "--run", "HOUR", "--ini", ini, "--speed", "max"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::string runLog = ReadFile(LogPath("HOUR.LOG"));
    for (const char* operation :
         {R"(\] Open Diagram <\d+> \()", R"(\] Close Diagram <)",
          R"(\] Open Definition <\d+> \()", R"(\] (Save|Cancel|Rename) Definition <)",
          R"(\] Browser Open \()", R"(\] Browser Refresh \()", R"(\] Add Definition \()",
          R"(\] Delete Definition \()", R"(\] DONE FKProp )", "Load Duration: 60:01 "}) {
        EXPECT_GT(CountMatches(runLog, std::regex(operation)), 0) << operation;
    }
    EXPECT_EQ(runLog.find("ERROR"), std::string::npos);
    EXPECT_EQ(sandbox_.Run({"verify", ency_}).exitCode, 0);
}

// FK propagation that reorganizes the store before and verifies it after each propagation.
TEST_F(LoadGenRun, QuarterHourWithReorganizationAndVerificationLeavesItSound) {
    const std::string ini = WriteRunSettings(
        "quarter.ini", "Duration=900\nTraceLog=4\nSeed=7\n[FKProp]\nRunReorg=Y\nRunVerify=Y\n");
    const KivoResult run =
        sandbox_.Run({"loadgen", ency_, "--run", "QUARTER", "--ini", ini, "--speed", "max"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string runLog = ReadFile(LogPath("QUARTER.LOG"));
    for (const char* step : {"FKProp Reorg Database", "FKProp Verify database", "DONE FKProp"}) {
        EXPECT_NE(runLog.find(step), std::string::npos) << step;
    }
    EXPECT_EQ(runLog.find("ERROR"), std::string::npos);
    EXPECT_NE(runLog.find("Load Duration: 15:01 "), std::string::npos);
    EXPECT_EQ(sandbox_.Run({"verify", ency_}).exitCode, 0);
}

// Three users whose FK propagation reorganizes the store nearly every second: each waits while
// another holds the encyclopedia for its reorganization, and none halts. The users are held at
// the start gate until all have scanned the encyclopedia.
TEST_F(LoadGenRun, UsersReorganizingTogetherWaitForEachOtherInsteadOfHalting) {
    const std::string ini = WriteRunSettings(
        "reorg.ini",
        "Duration=40\nTraceLog=4\nSeed=7\n"
        "[Diagram]\nSessions=0\n[Definition]\nSessions=0\n[Browser]\nSessions=0\n"
        "[Refresh]\nSessions=0\n[AddDefinition]\nSessions=0\n[DeleteDefinition]\nSessions=0\n"
        "[FKProp]\nSessions=1\nIntervalMin=1\nIntervalMax=2\nRunReorg=Y\n");
    sandbox_.WriteFile("logs/wait.tmp", "");
    auto users = sandbox_.Start(
        {"loadgen", ency_, "--run", "REORG", "--users", "3", "--ini", ini, "--speed", "max"});
    const std::vector<std::string> names = {"REORG-1", "REORG-2", "REORG-3"};
    for (const std::string& name : names) {
        ASSERT_TRUE(WaitForText(LogPath(name + ".LOG"), "waiting on deletion of WAIT.TMP"))
            << name;
    }
    std::filesystem::remove(LogPath("wait.tmp"));
    const KivoResult result = users->Wait(kRunGiveUp);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    for (const std::string& name : names) {
        const std::string runLog = ReadFile(LogPath(name + ".LOG"));
        EXPECT_GT(CountMatches(runLog, std::regex("FKProp Reorg Database")), 1) << name;
        EXPECT_EQ(runLog.find("Unable to lock encyclopedia"), std::string::npos) << runLog;
        EXPECT_EQ(runLog.find("ERROR"), std::string::npos) << runLog;
        EXPECT_NE(runLog.find("Load Duration: 0:41 "), std::string::npos) << runLog;
    }
    EXPECT_EQ(sandbox_.Run({"verify", ency_}).exitCode, 0);
}

// Both runs are held at the start gate until both have scanned the encyclopedia (the scan
// takes the encyclopedia's lock, which a second start at the same moment would be refused),
// then released together so that they write the shared log at the same time.
TEST_F(LoadGenRun, TwoRunsShareOneEncyclopediaAndOneSharedLog) {
    WriteRunSettings("KIVOLOADGN.INI", "Duration=120\nReporting=60\nLogging=60\nTraceLog=6\n");
    sandbox_.WriteFile("logs/wait.tmp", "");
    auto first = sandbox_.Start({"loadgen", ency_, "--run", "A1", "--speed", "max"});
    ASSERT_TRUE(WaitForText(LogPath("A1.LOG"), "waiting on deletion of WAIT.TMP"));
    auto second = sandbox_.Start({"loadgen", ency_, "--run", "LONGRUNNAME", "--speed", "max"});
    ASSERT_TRUE(WaitForText(LogPath("LONGRUNNAME.LOG"), "waiting on deletion of WAIT.TMP"));
    std::filesystem::remove(LogPath("wait.tmp"));
    const KivoResult firstResult = first->Wait(kRunGiveUp);
    const KivoResult secondResult = second->Wait(kRunGiveUp);
    EXPECT_EQ(firstResult.exitCode, 0) << firstResult.out << firstResult.err;
    EXPECT_EQ(secondResult.exitCode, 0) << secondResult.out << secondResult.err;

    // date, time, the run's name right-aligned in 7 characters (cut to 7), the lost-line
    // count, the text
    const std::regex sharedLine(R"(^\S+ \S+ (.{7}) \d+ .*$)");
    int firstLines = 0;
    int secondLines = 0;
    for (const std::string& line : SplitLines(ReadFile(LogPath("loadgen.log")), "\r\n")) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, sharedLine)) << line;
        if (match[1] == "     A1") {
            ++firstLines;
        } else if (match[1] == "LONGRUN") {
            ++secondLines;
        } else {
            ADD_FAILURE() << "no run's name: " << line;
        }
    }
    EXPECT_GT(firstLines, 0);
    EXPECT_GT(secondLines, 0);
}

}  // namespace
}  // namespace kivotest
