// What a start does when it cannot have what a run needs: the encyclopedia lock another user
// holds (it waits, for a while), a store read that fails, run files that cannot be opened, a
// log folder that is a file; and where its files go when no log folder is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/host/kivo_store.h"
#include "host/design/report_window.h"
#include "host/design/status_line.h"
#include "host/platform/quit_message.h"
#include "loadgen/run/load_gen_state.h"
#include "loadgen/run/pools.h"
#include "loadgen/run/run_figures.h"
#include "tests/loadgen/start_fixture.h"
#include "tests/numbered_message.h"
#include "tests/verify/store_injection.h"

namespace loadgentest {
namespace {

using Lines = std::vector<std::string>;

constexpr char kWaitingLine[] =
    " Load Generation waiting for the encyclopedia lock held by another user...";

bool HasLineStartingWith(const Lines& lines, const std::string& start) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.rfind(start, 0) == 0; });
}

bool HasLineEndingWith(const Lines& lines, const std::string& end) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(),
                                                         end) == 0;
    });
}

std::string Joined(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Works in another folder until the end of the scope, whatever fails in between.
class CurrentFolderScope {
public:
    explicit CurrentFolderScope(const std::string& folder)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolderScope() { std::filesystem::current_path(previous_); }
    CurrentFolderScope(const CurrentFolderScope&) = delete;
    CurrentFolderScope& operator=(const CurrentFolderScope&) = delete;

private:
    std::filesystem::path previous_;
};

class StartSafetyTest : public StartFixture {
protected:
    void SetUp() override {
        StartFixture::SetUp();
        kivohost::SetStatusSink([this](const std::string& text) { statusLines_.push_back(text); });
    }
    void TearDown() override {
        kivohost::SetStatusSink({});
        if (lockHeld_) HoldLock(false);
        StartFixture::TearDown();
    }

    void HoldLock(bool take) {
        ASSERT_NE(bGetLockEncyclopediaPath_E(storeFolder_.c_str(), take ? 1 : 0, 1, 52,
                                             KIVODBIO_GetControlBlock()),
                  0);
        lockHeld_ = take;
    }

    // A failed start keeps nothing: no run, no open file, no pools, no report window, the
    // host's control block back, and the encyclopedia lock free.
    void ExpectNothingKept() {
        EXPECT_EQ(run_.state.clock, 0);
        EXPECT_EQ(run_.state.runLogFile, HFILE_ERROR);
        EXPECT_EQ(run_.state.csvFile, HFILE_ERROR);
        EXPECT_EQ(run_.pools.diagrams.ids, nullptr);
        EXPECT_FALSE(kivohost::ReportWindowOpen());
        ASSERT_FALSE(lockHeld_);
        HoldLock(true);
        HoldLock(false);
    }

    Lines statusLines_;
    bool lockHeld_ = false;
};

// The scan reads the first diagrams, then the store fails: the start fails with the store's
// own text instead of running on the part it read.
TEST_F(StartSafetyTest, StoreReadThatFailsMidScanFailsTheStart) {
    WriteStore(kSmallStore);
    WriteRunSettings("TraceLog=5\n");
    verifytest::StoreInjection injection(storeFolder_ + "/kivo.db");
    injection.Inject(verifytest::FailingRead::kEntityRow, 102);  // after 101 and 103
    const int result = Start();
    injection.Remove();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(HasLineStartingWith(
        reportLines_, "    " + Numbered(kMsgErrorLine, kMsgStoreFailedIteration) + " "))
        << Joined(reportLines_);
    EXPECT_EQ(statusLines_.back(), "") << "the status line does not keep the last name";
    ExpectNothingKept();
    EXPECT_EQ(CountRunLogLines("Load Generation set"), 0);
}

// Another start (here: the test) holds the lock; the start says at once that it waits, and
// begins as soon as the lock is given back.
TEST_F(StartSafetyTest, StartWaitsForTheLockAndBeginsOnceItIsReleased) {
    WriteStore(kSmallStore);
    WriteRunSettings("TraceLog=5\n");
    HoldLock(true);
    kivohost::SetStatusSink([this](const std::string& text) {
        statusLines_.push_back(text);
        if (text.find(kWaitingLine) != std::string::npos && lockHeld_) HoldLock(false);
    });
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(CountRunLogLines(kWaitingLine + 1), 1) << "said once";
    EXPECT_TRUE(HasLineEndingWith(reportLines_, kWaitingLine));
    EXPECT_TRUE(HasLineEndingWith(statusLines_, kWaitingLine));
    EXPECT_EQ(statusLines_.back(), "");
    // The wait is said after the header and before the pools it held up.
    const Lines texts = RunLogTexts();
    const auto waiting = std::find(texts.begin(), texts.end(), kWaitingLine + 1);
    ASSERT_NE(waiting, texts.end());
    EXPECT_EQ(texts.back(), "Load Generation set: Diagrams 3, Definitions 1, FKProps 2");
    EXPECT_EQ(waiting + 1, texts.end() - 1);
    EXPECT_EQ(run_.state.clock, -1);
}

// The holder keeps the lock past LockWait: the start fails with the known error and a line
// that says how long it waited and why.
TEST_F(StartSafetyTest, StartThatWaitedLockWaitInVainFailsWithTheReason) {
    WriteStore(kSmallStore);
    HoldLock(true);
    for (const char* lockWait : {"0", "1"}) {
        SCOPED_TRACE(lockWait);
        WriteRunSettings(std::string("TraceLog=5\nLockWait=") + lockWait + "\n");
        reportLines_.clear();
        statusLines_.clear();
        EXPECT_EQ(Start(), 0);
        const auto failure =
            std::find(reportLines_.begin(), reportLines_.end(),
                      "    " + Numbered(kMsgErrorLine) + " Could not lock Encyclopedia");
        ASSERT_NE(failure, reportLines_.end());
        ASSERT_NE(failure + 1, reportLines_.end());
        EXPECT_EQ(failure[1].rfind("    " + Numbered(kMsgErrorLine) + " Waited ", 0), 0u)
            << failure[1];
        EXPECT_NE(failure[1].find(std::string(" seconds (LockWait ") + lockWait +
                                  ") for the encyclopedia lock: another start or session held "
                                  "it all that time"),
                  std::string::npos)
            << failure[1];
        EXPECT_EQ(statusLines_.back(), "");
        EXPECT_EQ(run_.state.clock, 0);
        EXPECT_EQ(run_.pools.diagrams.ids, nullptr);
    }
    HoldLock(false);
    ExpectNothingKept();
}

// The host is asked to quit (Ctrl-C) while the start waits for the lock or scans: the start
// gives up where it stands, at once however long LockWait is, and keeps nothing.
TEST_F(StartSafetyTest, StartGivesUpAtOnceWhenTheHostIsAskedToQuit) {
    WriteStore(kSmallStore);
    WriteRunSettings("TraceLog=5\nLockWait=3600\n");
    for (const bool waitingForLock : {true, false}) {
        SCOPED_TRACE(waitingForLock ? "waiting for the lock" : "scanning");
        reportLines_.clear();
        if (waitingForLock) HoldLock(true);
        kivohost::PostQuitRequest();
        const int started = Start();
        kivohost::ForgetQuitRequest();
        if (waitingForLock) HoldLock(false);
        EXPECT_EQ(started, 0);
        EXPECT_EQ(HasLineEndingWith(reportLines_, kWaitingLine), waitingForLock);
        EXPECT_TRUE(HasLineEndingWith(
            reportLines_, "Load Generation stopped before it began: the host was asked to quit"))
            << Joined(reportLines_);
        EXPECT_EQ(statusLines_.back(), "");
        ExpectNothingKept();
    }
}

// A run whose files cannot be had does not start: the error names the file and the system's
// reason, and nothing is kept.
TEST_F(StartSafetyTest, RunFilesThatCannotBeOpenedFailTheStart) {
    WriteStore(kSmallStore);
    const std::string missing = folder_.Path("missing") + "/";
    const struct {
        const char* what;
        std::string folder;
        const char* traceLog;
        const char* blocked;  // made a folder in the log folder, so that no file can take it
        std::string error;
    } cases[] = {
        {"no log folder, run log", missing, "5", nullptr,
         "The run log " + missing + "run1.LOG cannot be opened or created: No such file or "
                                    "directory"},
        {"no log folder, statistics only", missing, "1", nullptr,
         "The statistics file " + missing +
             "run1.CSV cannot be opened or created: No such file or directory"},
        {"run log taken by a folder", logFolder_, "5", "run1.LOG",
         "The run log " + logFolder_ + "run1.LOG cannot be opened or created: Is a directory"},
        {"statistics file taken by a folder", logFolder_, "5", "run1.CSV",
         "The statistics file " + logFolder_ +
             "run1.CSV cannot be opened or created: Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.blocked != nullptr) std::filesystem::create_directory(logFolder_ + c.blocked);
        WriteSettings("[General]\nLogFolder=" + c.folder + "\nTraceLog=" + c.traceLog + "\n");
        reportLines_.clear();
        EXPECT_EQ(Start(), 0);
        EXPECT_NE(std::find(reportLines_.begin(), reportLines_.end(),
                            "    " + Numbered(kMsgErrorLine) + " " + c.error),
                  reportLines_.end())
            << Joined(reportLines_);
        ExpectNothingKept();
        if (c.blocked != nullptr) std::filesystem::remove(logFolder_ + c.blocked);
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(StartSafetyTest, LogFolderThatIsAFileFailsTheStartWithItsPath) {
    WriteStore(kSmallStore);
    const std::string file = folder_.Write("logs.txt", "not a folder");
    for (const std::string& setting : {file, file + "/"}) {
        SCOPED_TRACE(setting);
        WriteSettings("[General]\nLogFolder=" + setting + "\nTraceLog=1\n");
        reportLines_.clear();
        EXPECT_EQ(Start(), 0);
        EXPECT_EQ(reportLines_, Lines{"    " + Numbered(kMsgErrorLine) + " The log folder " + file +
                                      " is not a folder"});
        ExpectNothingKept();
    }
    EXPECT_EQ(folder_.Read("logs.txt"), "not a folder");
}

// Without a log folder the run's files go to the current folder, not to the root of the file
// system; the run's figures name the files as they were opened.
TEST_F(StartSafetyTest, FilesGoToTheCurrentFolderWithoutALogFolder) {
    WriteStore(kSmallStore);
    const std::string runFolder = folder_.Path("work");
    std::filesystem::create_directory(runFolder);
    const CurrentFolderScope inRunFolder(runFolder);
    const struct {
        const char* settings;  // nullptr: no settings file
        const char* runLog;
        const char* sharedLog;
    } cases[] = {
        {nullptr, "", ""},
        {"[General]\nTraceLog=6\n", "./run1.LOG", "./loadgen.log"},
        {"[General]\nLogFolder=;a comment\nTraceLog=4\n", "./run1.LOG", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings != nullptr ? c.settings : "no settings file");
        std::filesystem::remove(folder_.Path("KIVOLOADGN.INI"));
        if (c.settings != nullptr) WriteSettings(c.settings);
        EXPECT_EQ(Start(), 1);
        LoadRunFigures figures{};
        ASSERT_EQ(LGRunFigures(&figures), 1);
        EXPECT_STREQ(figures.runLogPath, c.runLog);
        EXPECT_STREQ(figures.statisticsPath, "./run1.CSV");
        EXPECT_STREQ(figures.sharedLogPath, c.sharedLog);
        EXPECT_TRUE(std::filesystem::exists(runFolder + "/run1.CSV"));
    }
    EXPECT_TRUE(std::filesystem::exists(runFolder + "/run1.LOG"));
    EXPECT_TRUE(std::filesystem::exists(runFolder + "/loadgen.log"));
}

}  // namespace
}  // namespace loadgentest
