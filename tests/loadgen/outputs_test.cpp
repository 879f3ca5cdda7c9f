// The run log, the statistics file and the line router: which line goes where, what an
// existing file keeps, and a log folder that cannot be written.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/kivoverify.h"
#include "loadgen/output/interval_statistics.h"
#include "loadgen/output/run_log.h"
#include "loadgen/output/shared_log.h"
#include "loadgen/run/current_run.h"
#include "loadgen/settings/load_gen_settings.h"
#include "tests/loadgen/load_gen_fixture.h"
#include "tests/numbered_message.h"

namespace loadgentest {
namespace {

using Lines = std::vector<std::string>;

// The text of shared-log lines after their date, time, name and count columns.
Lines SharedTexts(const std::string& log) {
    Lines texts;
    for (const std::string& line : SplitCrLfLines(log)) {
        std::size_t at = 0;
        // Each pass moves to just after the next blank, which skips the date and then the time.
        for (int column = 0; column < 2; ++column) at = line.find(' ', at) + 1;
        // The name column is skipped by its width, 7 characters and a blank, not by searching for
        // a blank. The search that follows then skips the count.
        at += 8;  // the name column and its blank
        at = line.find(' ', at) + 1;
        texts.push_back(line.substr(at));
    }
    return texts;
}

// Lines go through LGPrintInfo, as the host sends them: to the module's run.
class OutputsTest : public LoadGenFixture {
protected:
    // LGPrintInfo takes no run as an argument, so the settings made in a test must be those of the
    // module's run. The base class resets that run for each test.
    OutputsTest() : LoadGenFixture(CurrentLoadRun()) {}

    void SetUp() override {
        LoadGenFixture::SetUp();
        // The run name gives the files their names, run1.LOG and run1.CSV.
        UseLogFolder("logs", "run1");
    }
};

// The value is a sum of choices: 1 is the report window, 2 the shared log and 4 the run log. So 6
// writes both logs without the window, and 7 writes to all three.
TEST_F(OutputsTest, TraceLogChoosesTheOutputsOfEveryLine) {
    const struct {
        int traceLog;
        bool window, runLog, sharedLog;
    } cases[] = {
        {0, false, false, false}, {1, true, false, false}, {2, false, false, true},
        {4, false, true, false},  {6, false, true, true},  {7, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.traceLog);
        // The logs are appended to, so both files are removed or the lines of the case before
        // would be read again.
        std::filesystem::remove(logFolder_ + "run1.LOG");
        std::filesystem::remove(logFolder_ + kSharedLogName);
        reportLines_.clear();
        run_.settings.general.traceLog = c.traceLog;
        OpenRunLog(run_);
        LGPrintInfo("12:00:00 first");
        LGPrintInfo("12:00:01 second");
        CloseRunLog(run_.state);
        const Lines both{"12:00:00 first", "12:00:01 second"};
        EXPECT_EQ(reportLines_, c.window ? both : Lines{});
        EXPECT_EQ(ReadLog("run1.LOG"), c.runLog ? "12:00:00 first\r\n12:00:01 second\r\n" : "");
        // ReadLog gives "" for a missing file as well as for an empty one, so only this check
        // shows that the file was not created.
        EXPECT_EQ(std::filesystem::exists(logFolder_ + "run1.LOG"), c.runLog)
            << "the run log is opened only when it is chosen";
        EXPECT_EQ(SharedTexts(ReadLog(kSharedLogName)), c.sharedLog ? both : Lines{});
    }
}

TEST_F(OutputsTest, ARunLogAndAStatisticsFileThatExistKeepTheirContent) {
    folder_.Write("logs/run1.LOG", "earlier run\r\n");
    folder_.Write("logs/run1.CSV", "earlier rows\r\n");
    run_.settings.general.traceLog = kTraceRunLog;
    OpenRunLog(run_);
    OpenStatisticsFile(run_);
    WriteRunLogLine(run_.state, "next run");
    // Statistics text is written as given, without a line end, because a row is put together from
    // pieces. A run log line gets its CR LF from the writer.
    WriteStatisticsText(run_.state, "a,");
    WriteStatisticsText(run_.state, "b");
    CloseRunLog(run_.state);
    CloseStatisticsFile(run_.state);
    EXPECT_EQ(ReadLog("run1.LOG"), "earlier run\r\nnext run\r\n");
    EXPECT_EQ(ReadLog("run1.CSV"), "earlier rows\r\na,b");
}

TEST_F(OutputsTest, TheStatisticsFileIsWrittenWhateverTraceLogSays) {
    run_.settings.general.traceLog = 0;
    for (int start = 0; start < 2; ++start) {
        OpenStatisticsFile(run_);
        // The 1 asks for the header row instead of a data row.
        WriteIntervalStatistics(run_, 1);
        CloseStatisticsFile(run_.state);
    }
    const Lines rows = SplitCrLfLines(ReadLog("run1.CSV"));
    ASSERT_EQ(rows.size(), 2u) << "every start appends its header row";
    EXPECT_EQ(rows[0].substr(0, 15), "Time,Load Time,");
    EXPECT_EQ(rows[1], rows[0]);
}

// Files that cannot be opened are reported with their path and the system's reason, and then
// skipped by their writers; the lines still reach the report window.
TEST_F(OutputsTest, ALogFolderThatCannotBeWrittenSkipsItsFiles) {
    // A regular file in place of a folder makes the system give a different reason from a missing
    // folder, so both texts can be checked.
    folder_.Write("not-a-folder", "x");
    const struct {
        std::string folder;
        const char* reason;
    } cases[] = {
        {folder_.Path("missing") + "/", "No such file or directory"},
        {folder_.Path("not-a-folder") + "/", "Not a directory"},
    };
    for (const auto& c : cases) {
        const std::string& unwritable = c.folder;
        SCOPED_TRACE(unwritable);
        // Set directly, since UseLogFolder would create the folder. As copy writes no terminator,
        // the zero on the next line is needed to cut off the rest of a longer earlier path.
        unwritable.copy(run_.settings.general.logFolder, unwritable.size());
        run_.settings.general.logFolder[unwritable.size()] = '\0';
        run_.settings.general.traceLog = 7;
        // Reset so that the 1 expected below is this case's single line failing to reach the
        // shared log.
        run_.state.sharedLogFailures = 0;
        reportLines_.clear();
        EXPECT_FALSE(OpenRunLog(run_));
        EXPECT_FALSE(OpenStatisticsFile(run_));
        // HFILE_ERROR in the handle is what tells the writers to skip the file.
        EXPECT_EQ(run_.state.runLogFile, HFILE_ERROR);
        EXPECT_EQ(run_.state.csvFile, HFILE_ERROR);
        const Lines reported = {
            "    " + Numbered(kMsgErrorLine) + " The run log " + unwritable +
                "run1.LOG cannot be opened or created: " + c.reason,
            "    " + Numbered(kMsgErrorLine) + " The statistics file " + unwritable +
                "run1.CSV cannot be opened or created: " + c.reason,
        };
        EXPECT_EQ(reportLines_, reported);
        reportLines_.clear();
        LGPrintInfo("a line");
        EXPECT_EQ(reportLines_, Lines{"a line"});
        EXPECT_EQ(run_.state.sharedLogFailures, 1u);
        run_.state.clock = 60;
        EXPECT_EQ(WriteIntervalStatistics(run_, 1), 1);
        EXPECT_EQ(WriteIntervalStatistics(run_, 0), 1) << "the row was due, though it went nowhere";
    }
    // A missing log folder is reported and is not created on the way.
    EXPECT_FALSE(std::filesystem::exists(folder_.Path("missing")));
}

TEST_F(OutputsTest, ARunNameTooLongForAPathOpensNothing) {
    // Worked out from the folder's length so that the path is one character over the limit
    // wherever the temporary folder lies: a folder of 50 characters gets a name of 206, and 50 +
    // 206 + 4 = 260.
    const std::string name(256 - logFolder_.size(), 'n');  // with ".LOG" 260 characters
    name.copy(run_.state.runName, name.size());
    run_.state.runName[name.size()] = '\0';
    run_.settings.general.traceLog = kTraceRunLog;
    EXPECT_FALSE(OpenRunLog(run_));
    EXPECT_FALSE(OpenStatisticsFile(run_));
    EXPECT_EQ(run_.state.runLogFile, HFILE_ERROR);
    EXPECT_EQ(run_.state.csvFile, HFILE_ERROR);
    EXPECT_TRUE(std::filesystem::is_empty(logFolder_)) << "no file under a cut name";
    ASSERT_EQ(reportLines_.size(), 2u);
    // The second line belongs to the statistics file; the failed run log open has already reported
    // its own.
    EXPECT_EQ(reportLines_[1], "    " + Numbered(kMsgErrorLine) +
                                   " The statistics file of the run " + name +
                                   " cannot be named: with the log folder " + logFolder_ +
                                   " its path is longer than 259 characters");
}

TEST(ModuleExportsTest, TheModuleExportsTheLoadGenerationEntries) {
    const char* folder = std::getenv("KIVO_BUILD_DIR");
    const std::string path = std::string(folder != nullptr ? folder : ".") + "/libkivoverify.so";
    // RTLD_NOW resolves the module's function references at loading, so one that cannot be
    // resolved fails here with a reason and not at a later call. RTLD_LOCAL keeps its symbols from
    // serving libraries loaded afterwards.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    for (const char* name : {"LGPrintInfo", "KivoLoadGeneration", "KivoStopLoadGeneration",
                             "MyTimerProc", "bKivoLoadGenerationAutoExit", "LoadGenCreateObject"}) {
        // The lookup uses the plain name, so an entry exported under a C++ mangled name would not
        // be found. EXPECT lets the loop go on and report each one that is absent.
        EXPECT_NE(dlsym(module, name), nullptr) << name;
    }
    // The module stays loaded, as in a host: the string library keeps using its catalogue.
}

}  // namespace
}  // namespace loadgentest
