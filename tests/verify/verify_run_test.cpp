// The verification entry: passes, host tables, totals, closing lines and the log.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "frame/kivoverify.h"
#include "host/design/report_window.h"
#include "host/settings/host_settings.h"
#include "tests/numbered_message.h"
#include "tests/verify/verify_fixture.h"

namespace verifytest {
namespace {

class VerifyRunTest : public VerifyFixture {};

// Keeps the repair mode that each line was handed to the finding sink with.
void KIVO_STDCALL KeepRepairMode(const KivoFinding* finding, void* context) {
    // The context is the vector whose address was given to KivoSetFindingSink.
    static_cast<std::vector<int>*>(context)->push_back(finding->repairMode);
}

// A definition that is sound but for its identifier beyond the counter: an error in every
// pass that no repair mends.
const TestEntity kBeyondCounter{kMajorDefinition, 4, "Beyond", 5000,
                                "[[[GUID]]]\r\n6b29fc40-ca47-1067-b31d-00dd010662da\r\n"};

// One run of the entry: what the store contains, how repair is set, and what the run must report
// and return.
struct PassCase {
    const char* label;
    int repair;
    const char* passSetting;
    bool orphan;              // a symbol on no diagram: an error that repair mends
    bool beyondCounter;       // an error that stays
    // Counted by pass headers in the report.
    int passes;
    // Compared by sign alone, because the exact number is checked against the error lines of the
    // last pass.
    int resultSign;           // -1, 0 or 1
    std::string closing;
};

class PassLoopTest : public VerifyFixture, public ::testing::WithParamInterface<PassCase> {
protected:
    // Error lines written after the last pass header.
    int ErrorsOfLastPass() const {
        // Each header starts the count again. Two errors in the first pass and none in the second
        // give 0, which is what a run repaired to clean returns.
        int errors = 0;
        for (const std::string& line : lines_) {
            if (line.rfind(Numbered(kMsgPassHeader), 0) == 0) errors = 0;
            if (line.rfind("    " + Numbered(kMsgErrorLine), 0) == 0) ++errors;
        }
        return errors;
    }
};

TEST_P(PassLoopTest, RunsPassesAsRepairModeAndResultsDemand) {
    const PassCase& c = GetParam();
    SetSetting("RepairPasses", c.passSetting);
    if (c.orphan) AddEntity({kMajorSymbol, kSymbolType, "Orphan", 10});
    if (c.beyondCounter) AddEntity(kBeyondCounter);
    WriteEncyclopedia();

    std::vector<int> repairModes;
    // The sink writes into a local vector, so it is taken off right after the run, before any
    // assertion can end the test.
    KivoSetFindingSink(&KeepRepairMode, &repairModes);
    const int result = RunVerify(c.repair);
    KivoSetFindingSink(nullptr, nullptr);

    EXPECT_EQ(CountLines(Numbered(kMsgPassHeader)), c.passes);
    EXPECT_EQ(CountLines(c.closing), 1);
    EXPECT_EQ(result < 0 ? -1 : result > 0 ? 1 : 0, c.resultSign);
    if (c.beyondCounter) {
        // Repair leaves this error in place, so each pass reports it once more.
        EXPECT_EQ(CountErrors(kMsgEntityIdRange), c.passes);
    }
    if (result != -1) {
        EXPECT_EQ(result, ErrorsOfLastPass());
        // Totals appear once for the whole run, not once for each pass, and the error total equals
        // the returned number.
        EXPECT_EQ(CountLines("        " + Numbered(kMsgTotalWarnings) + " 0"), 1);
        EXPECT_EQ(CountLines("        " + Numbered(kMsgTotalErrors) + " " + std::to_string(result)),
                  1);
        // The error log's summary has its own message for repair runs, followed by the 0 of the
        // warnings total and the returned number.
        const std::string summary = c.repair != 0 ? Numbered(kMsgRepairSummary) + " 0 "
                                                  : Numbered(kMsgVerifySummary) + " 0 ";
        EXPECT_NE(ReadFileBytes(folder_ + "/error.log").find(summary + std::to_string(result)),
                  std::string::npos);
    } else {
        EXPECT_EQ(CountLines("        " + Numbered(kMsgTotalErrors)), 0);
    }
    EXPECT_EQ(CountLines(Numbered(kMsgFinishedAt) + " "), 1);
    // RunVerify hands in 0 here, and a run that does not fail leaves it so.
    EXPECT_EQ(kivohost::LastEndReportFlag(), 0);
    // The closing lines show the repair switches as the last pass left them.
    const int switchesOn = c.repair != 0 && c.passes > 0 ? 1 : 0;
    // Calling back on an empty vector is undefined, so an absence of findings must end the test
    // here.
    ASSERT_FALSE(repairModes.empty());
    EXPECT_EQ(repairModes.back(), switchesOn);
}

// With a count of 3 and an orphan, the first pass mends it, the second finds nothing and the third
// is not run. With a count of 2 and both errors, the mended orphan makes a second pass due, which
// still finds the other one and returns 1. A count of 0 runs one pass, whose result is 1 although
// the orphan was mended, since the result tells what the pass found. With nothing to mend, one
// pass is enough even at 1000000.
INSTANTIATE_TEST_SUITE_P(
    Passes, PassLoopTest,
    ::testing::Values(
        PassCase{"VerifyOnlyIgnoresPassCount", 0, "5", true, false, 1, 1, Numbered(kMsgVerifyDone)},
        PassCase{"RepairStopsWhenAPassFindsNothing", 1, "3", true, false, 2, 0,
                 Numbered(kMsgRepairDone)},
        PassCase{"RepairEndsAtPassCount", 1, "2", true, true, 2, 1, Numbered(kMsgRepairDone)},
        PassCase{"RepairPassCountBelowOneRunsOne", 1, "0", true, false, 1, 1,
                 Numbered(kMsgRepairDone)},
        PassCase{"RepairStopsWhenAPassChangedNothing", 1, "1000000", false, true, 1, 1,
                 Numbered(kMsgRepairDone)}),
    [](const ::testing::TestParamInfo<PassCase>& info) { return std::string(info.param.label); });

// The store is the same in each case; only the setting and the lines that follow from it differ.
struct PassCountCase {
    const char* setting;
    std::string correction;  // the line that reports the corrected count, "" for none
    bool secondPassDue;      // the count allows a second pass, which the first makes needless
};

class PassCountTest : public VerifyFixture, public ::testing::WithParamInterface<PassCountCase> {};

// An error that no repair removes: every pass after the first would find it again.
TEST_P(PassCountTest, CountIsBoundedAndRepairStopsWhenNothingChanged) {
    SetSetting("RepairPasses", GetParam().setting);
    AddEntity(kBeyondCounter);
    WriteEncyclopedia();

    // The single lasting error is the result, whatever the count.
    EXPECT_EQ(RunVerify(1), 1);

    const std::string correction = GetParam().correction;
    // The first check counts corrections of any wording after the number, so an unexpected one
    // fails too; the second demands the exact old and new values.
    EXPECT_EQ(CountLines(Numbered(kMsgRepairPassesCorrected)), correction.empty() ? 0 : 1);
    if (!correction.empty()) {
        EXPECT_EQ(CountLines(correction), 1);
    }
    EXPECT_EQ(CountLines(Numbered(kMsgPassHeader)), 1);
    // The line about an unchanged store appears only where the count would have allowed another
    // pass. With a count of 1 the run ends by its count and the line is absent.
    EXPECT_EQ(CountLines(Numbered(kMsgRepairChangedNothing) + " 1"),
              GetParam().secondPassDue ? 1 : 0);
}

// Counts from 1 to 10 are taken as they are. Outside that range the nearer bound is used: -3
// becomes 1, while 11 and 1000000 become 10.
INSTANTIATE_TEST_SUITE_P(
    Settings, PassCountTest,
    ::testing::Values(PassCountCase{"-3", Numbered(kMsgRepairPassesCorrected) + " -3 1", false},
                      PassCountCase{"1", "", false}, PassCountCase{"10", "", true},
                      PassCountCase{"11", Numbered(kMsgRepairPassesCorrected) + " 11 10", true},
                      PassCountCase{"1000000", Numbered(kMsgRepairPassesCorrected) + " 1000000 10",
                                    true}),
    [](const ::testing::TestParamInfo<PassCountCase>& info) {
        // Test names may hold only letters, digits and underscores, so a setting such as -3 cannot
        // serve as one and the index is used.
        return "Setting" + std::to_string(info.index);
    });

// The store gives each kind of repair something to do: a symbol on no diagram, two diagrams of the
// same type and name, and a symbol on two diagrams. A count of 4 must not matter without repair.
TEST_F(VerifyRunTest, VerifyOnlyChangesNothingInTheStore) {
    SetSetting("RepairPasses", "4");
    AddEntity({kMajorSymbol, kSymbolType, "Orphan", 10});
    AddEntity({kMajorDiagram, kDiagramType, "Twin", 11});
    AddEntity({kMajorDiagram, kDiagramType, "Twin", 12});
    AddEntity({kMajorSymbol, kSymbolType, "Shared", 13});
    AddRelationship(13, 11, kRelSymbolToDiagram);
    AddRelationship(13, 12, kRelSymbolToDiagram);
    WriteEncyclopedia();
    // The whole database file is compared byte by byte, so even a rewrite that keeps the content
    // but alters the file would fail.
    const std::string before = ReadFileBytes(folder_ + "/kivo.db");

    RunVerify(0);

    EXPECT_EQ(ReadFileBytes(folder_ + "/kivo.db"), before);
    EXPECT_EQ(CountLines(Numbered(kMsgPassHeader)), 1);
    // Counts are never negative, so a sum of 0 means that none of the four repair lines was
    // written.
    EXPECT_EQ(CountLines("        " + Numbered(kMsgSymbolQueuedNoDiagram)) +
                  CountLines("        " + Numbered(kMsgSymbolQueuedTwoDiagrams)) +
                  CountLines("        " + Numbered(kMsgDeletingSymbols)) +
                  CountLines("        " + Numbered(kMsgDiagramRenamed)),
              0);
}

TEST_F(VerifyRunTest, FailingPassStopsTheLoopAndForcesTheEndReportFlag) {
    SetSetting("RepairPasses", "3");
    WriteEncyclopedia();
    // The folder goes after the store was written and attached, so the run starts with a valid
    // path text and fails inside its first pass. The count of 3 then must not bring a second
    // header.
    std::filesystem::remove_all(folder_);

    EXPECT_EQ(RunVerify(1), -1);

    EXPECT_EQ(CountLines(Numbered(kMsgPassHeader)), 1);
    EXPECT_EQ(CountErrors(kMsgDirectoryMissing), 1);
    EXPECT_EQ(CountErrors(kMsgStoreNotOpened), 1);
    EXPECT_EQ(CountLines(Numbered(kMsgPassFailed)), 1);
    EXPECT_EQ(CountLines(Numbered(kMsgRepairFailed)), 1);
    // A failed run has no totals, only the lines about the failure.
    EXPECT_EQ(CountLines("        " + Numbered(kMsgTotalErrors)), 0);
    // RunVerify handed in 0, so the 1 was set by the failing run.
    EXPECT_EQ(kivohost::LastEndReportFlag(), 1);
}

TEST_F(VerifyRunTest, EmptyPathFailsAtOnceWithoutAHeader) {
    WriteEncyclopedia();
    char empty[kStorePathSize] = {};
    // Called directly, because RunVerify would fill the path with the fixture's folder. No pass
    // starts, yet the closing line and the raised flag are the same as after a failed pass.
    EXPECT_EQ(KivoVerify(empty, 0, "T", 0, 0, nullptr, tableA_.data(), tableB_.data()), -1);
    EXPECT_EQ(CountLines(Numbered(kMsgPassHeader)), 0);
    EXPECT_EQ(CountLines(Numbered(kMsgVerifyFailed)), 1);
    EXPECT_EQ(kivohost::LastEndReportFlag(), 1);
}

// The tables hold 1s while a pass writes its lines, and their bytes again afterwards.
TEST_F(VerifyRunTest, HostTablesHoldOnesDuringPassesAndAreRestoredAfter) {
    // The order matters: the sound round writes the store that the failing round then removes.
    for (bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "failing pass" : "sound pass");
        lines_.clear();
        if (!failing) WriteEncyclopedia();
        if (failing) std::filesystem::remove_all(folder_);
        const std::vector<unsigned char> originalA = tableA_;
        const std::vector<unsigned char> originalB = tableB_;
        int headersWithOnes = 0;
        // This replaces the fixture's sink, so it must collect the lines itself. It refers to
        // locals of this round and is replaced in the next round or in TearDown.
        kivohost::SetReportSink([&](const std::string& line) {
            lines_.push_back(line);
            const auto one = [](unsigned char b) { return b == 1; };
            // The tables are examined at the moment the header is reported, the one point where
            // the test gets control during a pass.
            if (line.rfind(Numbered(kMsgPassHeader), 0) == 0 &&
                std::all_of(tableA_.begin(), tableA_.end(), one) &&
                std::all_of(tableB_.begin(), tableB_.end(), one)) {
                ++headersWithOnes;
            }
        });
        EXPECT_EQ(RunVerify(0), failing ? -1 : 0);
        EXPECT_EQ(headersWithOnes, 1);
        // Restoring is demanded after the failing round too, where the run returns -1.
        EXPECT_EQ(tableA_, originalA);
        EXPECT_EQ(tableB_, originalB);
    }
}

TEST_F(VerifyRunTest, TitleOpensTheWindowAndHeadsEveryPass) {
    WriteEncyclopedia();
    // The cast gives the list one element type; a bare nullptr beside string literals would not
    // compile. Null and the empty text must behave alike.
    for (const char* title : {static_cast<const char*>(nullptr), "", "Nightly check"}) {
        lines_.clear();
        RunVerify(0, title);
        const bool titled = title != nullptr && title[0] != '\0';
        // The lines are indexed up to 3 below, so fewer than four must stop the test.
        ASSERT_GE(lines_.size(), 4u);
        EXPECT_EQ(lines_[0], titled ? title : Numbered(kMsgDefaultTitle));
        EXPECT_EQ(lines_[1], "");
        // The window falls back to a default title, but the line above the pass stays empty when
        // no title was given.
        EXPECT_EQ(lines_[2], titled ? title : "");
        EXPECT_EQ(lines_[3].rfind(Numbered(kMsgPassHeader) + " ", 0), 0u);
    }
}

TEST_F(VerifyRunTest, DirectoryPathComesBackWithTheSeparator) {
    WriteEncyclopedia();
    RunVerify(0);
    // path_ is both input and output: it went in without a separator and the run appended one in
    // the same buffer.
    EXPECT_EQ(std::string(path_), folder_ + "/");
    EXPECT_EQ(CountErrors(kMsgDirectoryMissing), 0);
}

TEST_F(VerifyRunTest, WarningsSettingShowsAndCountsWarnings) {
    AddEntity({kMajorDiagram, kDiagramType, "D", 20});
    AddSymbolOn(21, "EmptyMemo", {20});
    WriteEncyclopedia();
    // One store serves both rounds. The lower-case y also shows that the setting is read without
    // regard to case.
    for (const char* setting : {"N", "y"}) {
        lines_.clear();
        SetSetting("Warnings", setting);
        RunVerify(0);
        EXPECT_EQ(CountWarnings(kMsgMemoEmpty), setting[0] == 'y' ? 1 : 0);
    }
}

// Settings are read key by key at many places of a run; a large settings file must still be
// parsed only once.
TEST_F(VerifyRunTest, RepairRunParsesTheSettingsFileOnce) {
    AddEntity({kMajorDiagram, kDiagramType, "D", 20});
    AddSymbolOn(21, "EmptyMemo", {20});
    // The orphan gives the first pass something to mend, so a second pass runs and reads settings
    // again.
    AddEntity({kMajorSymbol, kSymbolType, "Orphan", 22});
    WriteEncyclopedia();
    // Replaces the bare file from SetUp before the parse count is taken, so the one parse expected
    // is of this content.
    std::ofstream(workFolder_ + "/kivo.ini")
        << "[Verify]\nWarnings=Y\nRepairPasses=3\n[Design]\nDebugFlags2=0\n";
    const unsigned before = kivohost::SettingsFileParses();
    RunVerify(1);
    // Warnings are switched on only in the file, so a warning line proves that its content took
    // effect; otherwise the parse count alone would say little.
    EXPECT_GT(CountWarnings(kMsgMemoEmpty), 0) << "the settings file was read";
    EXPECT_EQ(kivohost::SettingsFileParses() - before, 1u);
}

struct LogCase {
    const char* label;
    const char* logName;
    const char* fileName;
};

class VerifyLogTest : public VerifyFixture, public ::testing::WithParamInterface<LogCase> {};

// The second run must add to the log of the first, so the expected text is built from the captured
// lines of both.
TEST_P(VerifyLogTest, TwoRunsAppendEveryLineWithCrLf) {
    WriteEncyclopedia();
    RunVerify(0, "first", 1, GetParam().logName);
    const std::size_t secondRunStart = lines_.size();
    RunVerify(0, "second", 1, GetParam().logName);

    // Every line but the window's title, which opens each run before any pass.
    std::string expected;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // The lines left out are number 0 and the first of the second run. Empty lines stay in and
        // become a bare CR LF.
        if (i != 0 && i != secondRunStart) expected += lines_[i] + "\r\n";
    }
    EXPECT_EQ(ReadFileBytes(folder_ + "/" + GetParam().fileName), expected);
}

// Null and the empty text both lead to the default file name.
INSTANTIATE_TEST_SUITE_P(
    Names, VerifyLogTest,
    ::testing::Values(LogCase{"NullName", nullptr, "kivoverify.log"},
                      LogCase{"EmptyName", "", "kivoverify.log"},
                      LogCase{"OwnName", "nightly.log", "nightly.log"}),
    [](const ::testing::TestParamInfo<LogCase>& info) { return std::string(info.param.label); });

// Whatever log name the caller gives, the store's own files never take log lines: the
// database stays as it was and the error log holds only each run's summary.
TEST_F(VerifyRunTest, TheStoresOwnFilesNeverTakeLogLines) {
    WriteEncyclopedia();
    const std::string database = ReadFileBytes(folder_ + "/kivo.db");
    // The names cover the database, its journal in other letter case, the error log and a name
    // known by its ending alone.
    const char* const names[] = {"kivo.db", "KIVO.DB-journal", "error.log", "a.kivo-import"};
    for (const char* name : names) RunVerify(0, nullptr, 1, name);
    EXPECT_EQ(ReadFileBytes(folder_ + "/kivo.db"), database);
    const std::string errorLog = ReadFileBytes(folder_ + "/error.log");
    std::size_t lines = 0;
    // Each summary ends with CR LF, so four runs must give four line ends; the search steps over
    // both characters.
    for (std::size_t at = errorLog.find("\r\n"); at != std::string::npos;
         at = errorLog.find("\r\n", at + 2)) {
        ++lines;
    }
    EXPECT_EQ(lines, std::size(names)) << errorLog;
    // A refused name must not leave a new file behind either.
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/KIVO.DB-journal"));
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/a.kivo-import"));
}

TEST_F(VerifyRunTest, NoLogFileWithoutTheRequest) {
    WriteEncyclopedia();
    RunVerify(0);
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/kivoverify.log"));
}

}  // namespace
}  // namespace verifytest
