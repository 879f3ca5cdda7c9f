// The parts of kivo loadgen's watch that need no run: the summary written from a run's
// figures, the progress line's text, and the records a user's process sends its parent.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "cli/loadgen/loadgen_progress.h"
#include "cli/loadgen/loadgen_summary.h"
#include "cli/loadgen/loadgen_user_pipe.h"

namespace kivocli {
namespace {

// Figures of a run that ended, with the times given per kind.
class Figures {
public:
    // Starts from a run that ended one second past its Duration, with no operations, paths or halt
    // reason, so that a test sets just the fields it is about.
    Figures() {
        std::memset(&figures_, 0, sizeof figures_);
        figures_.phase = kLoadRunEnded;
        figures_.clock = 121;
        figures_.duration = 120;
    }
    // Sets the count, the list and the sum of one kind's times: {1000, 1500} gives a count of 2
    // and a timeMs of 2500. Returning the object lets calls be chained.
    Figures& Times(LoadKind kind, std::vector<std::uint32_t> timesMs) {
        // The vector is moved into the member before its data pointer is taken, since the figures
        // keep that pointer after this call.
        times_[kind] = std::move(timesMs);
        LoadKindFigures& to = figures_.kinds[kind];
        to.count = to.timesCount = static_cast<std::uint32_t>(times_[kind].size());
        to.timesMs = times_[kind].data();
        to.timeMs = 0;
        for (const std::uint32_t time : times_[kind]) to.timeMs += time;
        return *this;
    }
    LoadRunFigures* operator->() { return &figures_; }
    const LoadRunFigures& get() const { return figures_; }

private:
    LoadRunFigures figures_;
    // Owns the arrays that timesMs points into. Use a Figures in place: the pointers in a copy
    // would still refer to the arrays of the original.
    std::vector<std::uint32_t> times_[kLoadKindCount];
};

// The defaults describe a run at real time; the name NIGHTLY given below is what the expected
// headlines and report commands contain.
std::string Summary(const LoadRunFigures& figures, unsigned speed = 1,
                    std::uint64_t wallMs = 0) {
    std::ostringstream out;
    WriteRunSummary(out, figures, {"NIGHTLY", speed, wallMs});
    return out.str();
}

// Without a line end, find gives npos and the whole text is returned.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The summary line of one kind, without its leading blanks and with single blanks.
std::string KindRow(const std::string& summary, const std::string& kind) {
    std::istringstream lines(summary);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word, row;
        // The whole first word must match, so a line that merely begins with the same letters is
        // passed over, as is an empty line.
        if (!(words >> word) || word != kind) continue;
        row = word;
        while (words >> word) row += " " + word;
        return row;
    }
    // This text equals no expected row, so a missing row shows up as a readable mismatch.
    return "(no row " + kind + ")";
}

TEST(LoadGenSummary, PercentilesAreNearestRankOfEveryTime) {
    Figures figures;
    // 20 times out of order: p50 is the 10th smallest, p95 the 19th, p99 the largest.
    std::vector<std::uint32_t> twenty;
    // The times go in from 200 ms down to 10 ms, so percentiles taken without sorting would come
    // out wrong.
    for (std::uint32_t ms = 20; ms >= 1; --ms) twenty.push_back(ms * 10);
    figures.Times(kLoadDiagramOpen, twenty)
        .Times(kLoadDefinitionClose, {7})
        .Times(kLoadFkPropagation, {1500, 2, 2});
    // Failures and conflicts are set apart from the times; definition-open gets conflicts without
    // a single time, which must print dashes for its percentiles.
    figures->kinds[kLoadDiagramOpen].failures = 2;
    figures->kinds[kLoadDefinitionOpen].conflicts = 3;
    const std::string summary = Summary(figures.get());
    struct Case {
        const char* kind;
        const char* row;
    };
    // A row holds the kind, count, failures, conflicts, then p50, p95 and p99 in seconds. For the
    // three fkprop times 2, 2 and 1500 ms, p50 has rank 1.5 rounded up to 2, giving 0.002, and p95
    // has rank 2.85 rounded up to 3, giving 1.500. The "all" row adds up the counts, 20 + 1 + 3 =
    // 24, and carries no percentiles.
    const Case cases[] = {
        {"diagram-open", "diagram-open 20 2 0 0.100 0.190 0.200"},
        {"definition-open", "definition-open 0 0 3 - - -"},
        {"definition-close", "definition-close 1 0 0 0.007 0.007 0.007"},
        {"fkprop", "fkprop 3 0 0 0.002 1.500 1.500"},
        {"all", "all 24 2 3"},
    };
    for (const Case& c : cases) EXPECT_EQ(KindRow(summary, c.kind), c.row) << summary;
}

TEST(LoadGenSummary, HeadlineSaysHowTheRunEnded) {
    Figures ended;
    EXPECT_EQ(FirstLine(Summary(ended.get())),
              "Run NIGHTLY ended after 2:01 of load clock (Duration 2:00)");

    Figures endless;
    // A Duration of 0 means the run has no set end, and the headline says so instead of printing
    // 0:00.
    endless->duration = 0;
    endless->clock = 75;
    EXPECT_EQ(FirstLine(Summary(endless.get())),
              "Run NIGHTLY ended after 1:15 of load clock (no Duration)");

    Figures halted;
    halted->phase = kLoadRunHalted;
    halted->clock = 46;
    // The reason is the module's text: a line end in it must not start a line of its own.
    std::strcpy(halted->haltReason, "[0] FKProp Propagate Diagram failed ddId = 101\r\nnext");
    // The carriage return and the line feed each become a question mark, so "next" stays on the
    // headline and FirstLine still returns it.
    EXPECT_EQ(FirstLine(Summary(halted.get())),
              "Run NIGHTLY halted after 0:46 of load clock (Duration 2:00): [0] FKProp "
              "Propagate Diagram failed ddId = 101??next");
}

TEST(LoadGenSummary, UtilizationIsOverLoadClockAndAlsoOverWallTimeAwayFromRealTime) {
    Figures figures;
    figures.Times(kLoadBrowserOpen, {1000, 1500});  // 2.5 s over 121 s: 2.066%
    // At speed 1 the load clock and wall time agree, so no wall line is expected even though a
    // wall time is passed.
    const std::string realTime = Summary(figures.get(), 1, 121000);
    EXPECT_NE(realTime.find("Utilization: 2.066% (operation time over 121 load-clock seconds)"),
              std::string::npos)
        << realTime;
    EXPECT_EQ(realTime.find("Wall utilization"), std::string::npos) << realTime;

    // Speed 0 is how the summary is told of --speed max. The same 2.5 s of operations over 6.050
    // wall seconds make 41.322%, beside the unchanged 2.066% of load clock.
    for (const auto& [speed, named] : {std::pair{0u, "--speed max"}, std::pair{20u, "--speed 20"}}) {
        const std::string fast = Summary(figures.get(), speed, 6050);
        EXPECT_NE(fast.find("Utilization: 2.066% (operation time over 121 load-clock seconds)"),
                  std::string::npos)
            << fast;
        EXPECT_NE(fast.find("Wall utilization: 41.322% (operation time over the 6.050 wall "
                            "seconds the run took)"),
                  std::string::npos)
            << fast;
        EXPECT_NE(fast.find(std::string("At ") + named +
                            " the run's own utilizations, in its log and statistics, are over"),
                  std::string::npos)
            << fast;
    }

    // Times beyond what 32 bits hold, over a long run: 5,000,000 s of operations over
    // 1,000,000 s of clock is 500%.
    Figures heavy;
    heavy->clock = 1000000;
    // The sum is set directly and no list of times is given, so the percentage has to come from
    // timeMs, in 64 bits.
    heavy->kinds[kLoadDiagramClose].timeMs = 5000000000ull;
    const std::string summary = Summary(heavy.get());
    EXPECT_NE(summary.find("Utilization: 500.000% "), std::string::npos) << summary;
}

TEST(LoadGenSummary, FilesWrittenAndTheCommandThatReportsThem) {
    struct Case {
        const char* runLog;
        const char* statistics;
        const char* sharedLog;
        const char* command;  // "" when no Report line
    };
    // The report command takes its folder from the run log's path or, without one, the statistics
    // file's; a bare file name gives ".". A folder with a blank or an apostrophe is put in single
    // quotes for the shell, and an apostrophe inside closes the quotes, adds an escaped one and
    // opens them again.
    const Case cases[] = {
        {"logs/NIGHTLY.LOG", "logs/NIGHTLY.CSV", "logs/loadgen.log",
         "kivo loadreport logs NIGHTLY"},
        {"", "/var/load runs/NIGHTLY.CSV", "", "kivo loadreport '/var/load runs' NIGHTLY"},
        {"", "NIGHTLY.CSV", "", "kivo loadreport . NIGHTLY"},
        {"/it's/NIGHTLY.LOG", "", "", "kivo loadreport '/it'\\''s' NIGHTLY"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        Figures figures;
        // The paths are copied into arrays inside the figures, so a new case must fit them with
        // its closing null.
        std::strcpy(figures->runLogPath, c.runLog);
        std::strcpy(figures->statisticsPath, c.statistics);
        std::strcpy(figures->sharedLogPath, c.sharedLog);
        const std::string summary = Summary(figures.get());
        SCOPED_TRACE(summary);
        for (const auto& [title, path] : {std::pair{"Run log:", c.runLog},
                                          std::pair{"Statistics file:", c.statistics},
                                          std::pair{"Shared log:", c.sharedLog}}) {
            const std::size_t line = summary.find(title);
            // A file that was not written must not leave its title behind with nothing after it.
            if (path[0] == '\0') {
                EXPECT_EQ(line, std::string::npos) << title;
            } else {
                ASSERT_NE(line, std::string::npos) << title;
                // Skips the blanks that align the paths, then compares one character more than the
                // path, so anything between the path and the line end fails the test.
                EXPECT_EQ(summary.substr(summary.find_first_not_of(' ', line + std::strlen(title)),
                                         std::strlen(path) + 1),
                          std::string(path) + "\n");
            }
        }
        const std::size_t report = summary.find("Report:");
        if (c.command[0] == '\0') {
            EXPECT_EQ(report, std::string::npos);
        } else {
            // If "Report:" is missing, report is npos and a search from there finds nothing, so
            // this one check covers both the title and the command.
            EXPECT_NE(summary.find(std::string(c.command) + "\n", report), std::string::npos);
        }
    }
}

// The figures are phase, clock, duration, operations, failures and lock conflicts. A clock of 750
// s reads 12:30, and 1234 operations in 100 wall seconds give 12.3/s.
TEST(LoadGenProgressText, OneRun) {
    LoadProgress running{kLoadRunRunning, 750, 3600, 1234, 1, 3};
    LoadProgress endless = running;
    endless.duration = 0;
    LoadProgress waiting{kLoadRunWaiting, 0, 120, 0, 0, 0};
    struct Case {
        LoadProgress progress;
        bool ticked;
        double wallSeconds;
        const char* text;
    };
    // The last two cases differ in ticked alone: before the first tick a waiting run is still
    // starting, after it the run is held at the gate.
    const Case cases[] = {
        {running, true, 100.0,
         "12:30/60:00 load clock, 1234 ops (12.3/s), 1 failures, 3 lock conflicts"},
        // No rate over a moment: it would say nothing.
        {running, true, 0.2, "12:30/60:00 load clock, 1234 ops, 1 failures, 3 lock conflicts"},
        {endless, true, 100.0, "12:30 load clock, 1234 ops (12.3/s), 1 failures, 3 lock conflicts"},
        {waiting, false, 0.0, "starting, 0:00/2:00 load clock"},
        {waiting, true, 0.0, "waiting at the start gate until wait.tmp is removed"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunProgressText(c.progress, c.ticked, c.wallSeconds), c.text);
    }
}

// Operations, failures and conflicts are added up over the users, and the clocks are shown as a
// range from the slowest to the fastest.
TEST(LoadGenProgressText, SeveralUsers) {
    const LoadProgress starting{kLoadRunNone, 0, 0, 0, 0, 0};
    const LoadProgress slow{kLoadRunRunning, 65, 120, 10, 1, 0};
    const LoadProgress fast{kLoadRunRunning, 90, 120, 30, 0, 2};
    const LoadProgress halted{kLoadRunHalted, 16, 120, 1, 1, 0};
    struct Case {
        std::vector<LoadProgress> users;
        const char* text;
    };
    // In the second case the clocks 65 and 90 give 1:05-1:30, and 10 + 30 operations in 10 s give
    // 4.0/s; the user that has not begun is counted as waiting but does not pull the range down to
    // 0:00. A halted user counts as ended, yet its clock and figures stay in. Equal clocks are
    // shown once.
    const Case cases[] = {
        {{starting}, "users: 0 running, 1 waiting"},
        {{slow, fast, starting},
         "users: 2 running, 1 waiting; 1:05-1:30/2:00, 40 ops (4.0/s), 1 failures, 2 lock "
         "conflicts"},
        {{fast, halted}, "users: 1 running, 1 ended; 0:16-1:30/2:00, 31 ops (3.1/s), 1 failures, "
                         "2 lock conflicts"},
        {{fast, fast}, "users: 2 running; 1:30/2:00, 60 ops (6.0/s), 0 failures, 4 lock conflicts"},
    };
    for (const Case& c : cases) EXPECT_EQ(TeamProgressText(c.users, 10.0), c.text);
}

TEST(LoadGenUserRecords, RecordsAreReadWhateverTheyArriveInAndBadOnesArePassedOver) {
    const std::string good = "started\nfolder /tmp/load logs\nprogress 2 75 120 40 1 2\n";
    // Every split of the records into two reads gives the same report.
    for (std::size_t cut = 0; cut <= good.size(); ++cut) {
        UserReport report;
        std::string pending;
        // A record cut off by the end of this read is kept in pending and completed by the next
        // one; cuts at 0 and at the full length also cover an empty read.
        ReadUserRecords(std::string_view(good).substr(0, cut), &pending, &report);
        ReadUserRecords(std::string_view(good).substr(cut), &pending, &report);
        EXPECT_TRUE(report.started) << cut;
        EXPECT_EQ(report.logFolder, "/tmp/load logs") << cut;
        ASSERT_TRUE(report.hasProgress) << cut;
        // The phase travels as a number, 2 for a running run, and the folder's name runs to the
        // line end, blanks included.
        EXPECT_EQ(report.progress, (LoadProgress{kLoadRunRunning, 75, 120, 40, 1, 2})) << cut;
    }

    const char* bad[] = {
        "progress 9 75 120 40 1 2\n",     // no such phase
        "progress 2 -1 120 40 1 2\n",     // a clock below 0
        "progress 2 75 120 40 1\n",       // a field missing
        "progress 2 75 120 40 1 2 3\n",   // a field too many
        "progress 2 75 120 4x 1 2\n",     // not a number
        "progress  2 75 120 40 1 2\n",    // not one blank between
        "Started\n",
    };
    for (const char* record : bad) {
        UserReport report;
        std::string pending;
        // A good record with phase 3 goes first. The bad progress records carry other phases, so
        // one that was taken even in part would change the phase that is checked.
        ReadUserRecords(std::string("progress 3 121 120 50 0 0\n") + record, &pending, &report);
        EXPECT_EQ(report.progress.phase, kLoadRunEnded) << record << "changed what was read";
        EXPECT_FALSE(report.started) << record;
    }

    // A piece far longer than any record is no record, however it ends; what follows is read.
    UserReport report;
    std::string pending;
    const std::string endless(5000, 'x');
    // The overlong record begins like a proper one, so it has to be refused for its length and not
    // for its first word.
    ReadUserRecords("progress 2 75 120 " + endless, &pending, &report);
    ReadUserRecords(endless, &pending, &report);
    // About 10,000 characters have arrived without a line end; what is kept must stay bounded,
    // whatever the sender writes.
    EXPECT_LE(pending.size(), 1025u);
    // The first line end here closes the overlong record, which is dropped whole; reading then
    // picks up again with "started".
    ReadUserRecords(" 1 2\nstarted\n", &pending, &report);
    EXPECT_FALSE(report.hasProgress);
    EXPECT_TRUE(report.started);
}

// Sets the variable that names the parent's pipe for one ParentPipe, and removes it after.
class ParentPipeVariable {
public:
    explicit ParentPipeVariable(const std::string& value) {
        ::setenv(kUserPipeVariable, value.c_str(), 1);
    }
    // Removing the variable is also fine when ParentPipe has already taken it out of the
    // environment, as the next test expects.
    ~ParentPipeVariable() { ::unsetenv(kUserPipeVariable); }
};

TEST(LoadGenUserRecords, UserSendsStartProgressOnceAndItsEnd) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    {
        // The write end is passed on by its number, the way a parent process would name it to its
        // child.
        ParentPipeVariable variable(std::to_string(fds[1]));
        ParentPipe parent;
        ASSERT_TRUE(parent.connected());
        EXPECT_EQ(std::getenv(kUserPipeVariable), nullptr) << "not handed on to its children";
        const LoadProgress running{kLoadRunRunning, 10, 120, 4, 0, 1};
        parent.SendStarted();
        parent.SendProgress(running);
        // Progress equal to the last one sent must not be sent again: the text expected below
        // holds this record once.
        parent.SendProgress(running);
        // The end sends the log folder first and then the final progress, here with phase 4 for a
        // halted run.
        parent.SendEnd({kLoadRunHalted, 16, 120, 5, 1, 1}, "logs");
    }
    char bytes[4096];
    // All the records were written before this read and are far shorter than the buffer, so one
    // read returns them together.
    const ssize_t got = ::read(fds[0], bytes, sizeof bytes);
    ::close(fds[0]);
    ASSERT_GT(got, 0);
    EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(got)),
              "started\nprogress 2 10 120 4 0 1\nfolder logs\nprogress 4 16 120 5 1 1\n");
}

// Outside text names the descriptor: only a pipe is written to, never one of the process's
// files or a number that is not one.
TEST(LoadGenUserRecords, VariableThatNamesNoPipeIsIgnored) {
    // mkstemp writes the real name over the X characters, so this has to be an array and not a
    // pointer to a literal.
    char path[] = "/tmp/kivo-not-a-pipe-XXXXXX";
    const int file = ::mkstemp(path);
    ASSERT_GE(file, 0);
    // Among these are an open regular file, standard error, a negative number and digits followed
    // by a letter; being an open descriptor is not enough to be accepted.
    const std::string values[] = {std::to_string(file), "2", "-1", "9999", "7x", ""};
    for (const std::string& value : values) {
        ParentPipeVariable variable(value);
        ParentPipe parent;
        EXPECT_FALSE(parent.connected()) << value;
        // Sending without a connection must do nothing, which the file's length shows at the end.
        parent.SendStarted();
    }
    // Seeking to the end returns the file's size, so 0 means that no record reached it.
    EXPECT_EQ(::lseek(file, 0, SEEK_END), 0) << "nothing was written to the file";
    ::close(file);
    ::unlink(path);
}

}  // namespace
}  // namespace kivocli
