// kivo generate: its command line, the same repository for the same seed, a sound repository
// that verifies clean, and faults of every kind that verification reports and that repair
// mends (or, for the kinds it cannot mend, that stay exactly as reported).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/cli/kivo_process.h"
#include "tests/numbered_message.h"

namespace kivotest {
namespace {

// Runs kivo commands through a sandbox and judges them by exit code, output and error text. Two
// tables drive much of it: one pairs refused command lines with the reason expected, the other
// pairs kinds of damage with a report pattern and whether repair mends them. The fixture's helpers
// make, verify and export a repository by its name in the sandbox, so it has to be generated or
// imported before it is verified. What passes from step to step is that stored repository, and a
// repairing run changes it, so the order of runs within a test matters.
struct BadLine {
    std::vector<std::string> args;
    // Only a part of the error text has to match, so a row may give just the option and its value.
    // The same text identifies the row in test output.
    const char* reason;
};

// Limits are probed one step past their end: 100000 against 99999, 30000 against 29999, and
// 4294967296, one more than 32 unsigned bits hold. The row with 99999 and 29999 keeps each option
// within its own range so that only the total is refused: 99999 diagrams with 29999 symbols each
// make 99999 * 30000 = 2999970000 entities, and one definition makes 2999970001. That is more than
// a signed 32-bit integer holds, so the sum needs a wider type.
const BadLine kBadLines[] = {
    {{"generate", "--diagrams", "1", "--symbols-per-diagram", "1", "--definitions", "1"},
     "expected one ENCY"},
    {{"generate", "e", "--symbols-per-diagram", "1", "--definitions", "1"},
     "--diagrams is required"},
    {{"generate", "e", "--diagrams", "1", "--definitions", "1"},
     "--symbols-per-diagram is required"},
    {{"generate", "e", "--diagrams", "1", "--symbols-per-diagram", "1"},
     "--definitions is required"},
    {{"generate", "e", "--diagrams", "x", "--symbols-per-diagram", "1", "--definitions", "1"},
     "--diagrams \"x\": expected a whole number from 0 to 99999"},
    {{"generate", "e", "--diagrams", "-1", "--symbols-per-diagram", "1", "--definitions", "1"},
     "--diagrams \"-1\""},
    {{"generate", "e", "--diagrams", "100000", "--symbols-per-diagram", "1", "--definitions", "1"},
     "--diagrams \"100000\""},
    {{"generate", "e", "--diagrams", "1", "--symbols-per-diagram", "30000", "--definitions", "1"},
     "--symbols-per-diagram \"30000\": expected a whole number from 0 to 29999"},
    {{"generate", "e", "--diagrams", "99999", "--symbols-per-diagram", "29999", "--definitions",
      "1"},
     "is 2999970001 entities; at most 1000000 fit"},
    {{"generate", "e", "--diagrams", "1", "--symbols-per-diagram", "1", "--definitions", "1",
      "--seed", "4294967296"},
     "--seed \"4294967296\""},
    {{"generate", "e", "--diagrams", "1", "--symbols-per-diagram", "1", "--definitions", "1",
      "--damage", "1.5"},
     "--damage \"1.5\": expected a fraction from 0 to 1"},
    {{"generate", "e", "--diagrams", "1", "--symbols-per-diagram", "1", "--definitions", "1",
      "--damage", "0.1x"},
     "--damage \"0.1x\""},
    {{"generate", "e", "--diagrams", "1", "--symbols-per-diagram", "1", "--definitions", "1",
      "--colour"},
     "unknown option --colour"},
    {{"generate", "e", "--diagrams", "1", "--symbols-per-diagram", "1", "--definitions", "1",
      "--repairable"},
     "--repairable goes with --damage"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadLine; without it a failing row would be shown as raw bytes.
void PrintTo(const BadLine& bad, std::ostream* out) { *out << bad.reason; }

class GenerateUsageErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(GenerateUsageErrors, ExitWithOneLineReasonAndCreateNothing) {
    KivoSandbox sandbox;
    const KivoResult result = sandbox.RunBare(GetParam().args);
    // A bad command line exits with 64, whereas a well-formed one refused for what is on disk
    // exits with 1, as the test with the taken path expects.
    EXPECT_EQ(result.exitCode, 64);
    EXPECT_NE(result.err.find(GetParam().reason), std::string::npos) << result.err;
    // Counts line ends, so a reason without its final newline (0) fails just as a second line of
    // text (2) does.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_FALSE(Exists("e"));
}

// The tests are named by row index, so a row put in the middle of the table renumbers those after
// it.
INSTANTIATE_TEST_SUITE_P(Table, GenerateUsageErrors, ::testing::ValuesIn(kBadLines));

// The error lines of a report written with the numbered string table.
std::vector<std::string> ErrorLines(const std::string& report) {
    std::vector<std::string> lines;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);) {
        // Searching backwards from position 0 can match only at the start of the line, which makes
        // this a prefix test. The totals are indented by eight spaces and so are not taken for
        // errors. Lines keep their order and repetitions, which the comparisons between two runs
        // rely on.
        if (line.rfind("    " + Numbered(kMsgErrorLine) + " ", 0) == 0) lines.push_back(line);
    }
    return lines;
}

std::string NumberedStrings() {
    // The environment of the tests must set KIVO_BUILD_DIR, because getenv gives null for an unset
    // variable and a string cannot be made from that.
    return std::string(std::getenv("KIVO_BUILD_DIR")) + "/numbered.strings";
}

class Generated : public ::testing::Test {
protected:
    KivoResult Generate(const std::string& name, const std::vector<std::string>& extra = {}) {
        // The expected counts of the undamaged test follow from these sizes: 12 diagrams with 9
        // symbols each give 108 symbols, and 12 + 108 + 120 definitions make 240 entities. Change
        // them together.
        std::vector<std::string> args = {"generate", sandbox_.Path(name), "--diagrams", "12",
                                         "--symbols-per-diagram", "9", "--definitions", "120"};
        args.insert(args.end(), extra.begin(), extra.end());
        return sandbox_.Run(args);
    }
    KivoResult Verify(const std::string& name, bool repair) {
        // The numbered string table makes the report show message numbers instead of wording,
        // which is what ErrorLines and the fault patterns look for.
        std::vector<std::string> args = {"verify", sandbox_.Path(name), "--warnings",
                                         "--strings", NumberedStrings()};
        if (repair) args.push_back("--repair");
        return sandbox_.Run(args);
    }
    std::string Export(const std::string& name) {
        const KivoResult result = sandbox_.Run({"export", sandbox_.Path(name)});
        // A failed export marks the test as failed but does not stop it, so the caller still gets
        // whatever output there was.
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return result.out;
    }

    KivoSandbox sandbox_;
};

TEST_F(Generated, SameSeedGivesTheSameRepositoryAndAnotherSeedAnother) {
    // No seed is given here, so the comparison with the next repository also pins the default seed
    // to 1. Damage is switched on so that the choice of faults has to repeat with the seed as
    // well.
    ASSERT_EQ(Generate("a", {"--damage", "0.05"}).exitCode, 0);
    ASSERT_EQ(Generate("b", {"--damage", "0.05", "--seed", "1"}).exitCode, 0);
    ASSERT_EQ(Generate("c", {"--damage", "0.05", "--seed", "2"}).exitCode, 0);
    const std::string first = Export("a");
    EXPECT_EQ(first, Export("b"));
    EXPECT_NE(first, Export("c"));
}

TEST_F(Generated, WithoutDamageVerifiesWithoutErrorsOrWarnings) {
    const KivoResult generated = Generate("sound");
    ASSERT_EQ(generated.exitCode, 0) << generated.err;
    EXPECT_TRUE(generated.out.empty());
    EXPECT_TRUE(generated.err.empty()) << "progress on a pipe: " << generated.err;
    const KivoResult report = Verify("sound", false);
    EXPECT_EQ(report.exitCode, 0) << report.out;
    // The space before each 0 and the newline after it make the figure exactly zero; a total of 10
    // would not match.
    EXPECT_NE(report.out.find("        " + Numbered(kMsgTotalWarnings) + " 0\n        " +
                              Numbered(kMsgTotalErrors) + " 0\n"),
              std::string::npos)
        << report.out;
    // Entities, diagrams, definitions, symbols, all.
    EXPECT_NE(report.out.find(Numbered(kMsgEntityCounts) + " 240 12 120 108 240\n"),
              std::string::npos)
        << report.out;
}

TEST_F(Generated, SizesWithoutDefinitionsOrSymbolsAreSoundToo) {
    // The sizes cover the lopsided cases: no symbols at all, symbols without definitions, 15
    // symbols over 3 definitions, and 9 symbols for 20 definitions.
    for (const auto& [name, symbols, definitions] :
         std::vector<std::tuple<std::string, std::string, std::string>>{
             {"empty", "0", "0"}, {"lines", "4", "0"}, {"hubs", "5", "3"}, {"triple", "3", "20"}}) {
        ASSERT_EQ(sandbox_.Run({"generate", sandbox_.Path(name), "--diagrams", "3",
                                "--symbols-per-diagram", symbols, "--definitions", definitions})
                      .exitCode,
                  0)
            << name;
        const KivoResult report = Verify(name, false);
        EXPECT_EQ(report.exitCode, 0) << name << "\n" << report.out;
    }
}

TEST_F(Generated, EverySizeTakesDamageAndRepairLeavesNothingForAnotherRepair) {
    for (const auto& [name, diagrams, symbols, definitions] :
         std::vector<std::tuple<std::string, std::string, std::string, std::string>>{
             {"one", "1", "1", "1"}, {"few", "3", "3", "5"}, {"bare", "0", "0", "10"}}) {
        ASSERT_EQ(sandbox_.Run({"generate", sandbox_.Path(name), "--diagrams", diagrams,
                                "--symbols-per-diagram", symbols, "--definitions", definitions,
                                "--damage", "1"})
                      .exitCode,
                  0)
            << name;
        const KivoResult repair = Verify(name, true);
        // Either 0 (all mended) or 1 (errors remain) is fine here, since full damage may include
        // kinds that repair cannot mend; a higher code means that the run itself failed.
        EXPECT_LE(repair.exitCode, 1) << name << "\n" << repair.out;
        const KivoResult again = Verify(name, false);
        // The plain run has to be finished before this second repair starts, or it would describe
        // a repository already repaired twice.
        EXPECT_EQ(ErrorLines(Verify(name, true).out), ErrorLines(again.out)) << name;
    }
}

TEST_F(Generated, RefusesAnEncyThatExistsAlready) {
    sandbox_.WriteFile("taken", "x");
    const KivoResult result = Generate("taken");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("exists and is not a folder"), std::string::npos) << result.err;
    // A refusal that had first emptied or replaced the file would be caught here.
    EXPECT_EQ(ReadFile(sandbox_.Path("taken")), "x");
}

// Each fault kind and the pattern of a line of the repairing run's report (with the numbered
// string table: each message shows its number and arguments) that shows it was found. The
// kinds that repair cannot mend show the same line in the next run.
struct FaultReport {
    // Used only in failure messages and not as a key: missing-guid stands twice, once for a
    // diagram and once for a definition.
    const char* kind;
    const char* line;
    bool mended;
};

// The patterns of lasting kinds also decide which errors may remain after a repair, so one that is
// too loose would hide a failed repair. The definition row of missing-guid asks for at least one
// character between the angle brackets, which keeps the nameless placeholder out of it.
const FaultReport kFaultReports[] = {
    {"duplicate-diagram-name", R"re(\[51121\] .+ Data Model 3_1)re", true},
    {"missing-guid", R"re(\[51083\] [0-9]+ <.+> \(Diagram, )re", false},
    {"element-index-beyond-highest", R"re(\[51023\] [0-9]+ [0-9]+$)re", false},
    {"symbol-reference-beyond-highest", R"re(\[51006\] [0-9]+ [0-9]+$)re", false},
    {"symbol-name-differs", R"re(\[51012\] .+ \(old\) )re", true},
    {"symbol-properties-differ", R"re(\[51100\] .+ \[51102\] [0-9]+ \[51106\]$)re", false},
    {"symbol-not-on-diagram", R"re(\[51014\] )re", true},
    {"symbol-definition-unrelated", R"re(\[51019\] )re", true},
    {"symbol-definition-missing", R"re(\[51017\] )re", true},
    {"stray-symbol", R"re(\[51091\] )re", true},
    {"symbol-without-diagram", R"re(\[50963\] )re", true},
    {"symbol-not-in-store", R"re(\[51009\] )re", true},
    {"connection-relationship-missing", R"re(\[51040\] .+ symbol begins line 7 )re", true},
    {"connection-leads-elsewhere", R"re(\[51114\] )re", true},
    {"unknown-connection-kind", R"re(\[51038\] 7$)re", false},
    {"memo-line-break-missing", R"re(\[50940\] .+ \[51084\]$)re", true},
    {"memo-attribute-repeated", R"re(\[50940\] .+ \[50938\]$)re", true},
    {"missing-guid", R"re(\[51083\] [0-9]+ <[^>]+> \(Definition, )re", false},
    {"shared-guid", R"re(\[51082\] )re", false},
    {"shared-memo", R"re(\[51081\] )re", false},
    {"relationship-to-missing-entity", R"re(\[51049\] [0-9]+ [0-9]+ 0 )re", true},
    {"relationship-id-out-of-range", R"re(\[51050\] .+ \[50945\] )re", true},
    {"relationship-of-invalid-type", R"re(\[51047\] 300$)re", true},
    {"unknown-entity-type", R"re(\[51135\] .+ unknown type 999$)re", false},
    {"duplicate-key", R"re(\[51072\] \[51070\]Table Definition$)re", false},
    {"empty-reference", R"re(\[51087\] .+ "Kept In" )re", false},
    {"one-sided-relationship", R"re(\[51063\] 0 1 [0-9]+ 45 )re", true},
    {"doubled-relationship", R"re(\[51060\] 2 [0-9]+ 1 44 )re", true},
    {"missing-parent-name", R"re(\[51085\] )re", false},
};

// The placeholder that repair puts in place of a missing definition has no GUID of its own.
const char* const kPlaceholderWithoutGuid =
    R"re(\[51083\] [0-9]+ <> \(Definition, Generic Definition\))re";

bool HasLine(const std::string& report, const char* pattern) {
    // With multiline, $ matches at the end of each line within the report and not just at the end
    // of the text. The dot does not match a newline, so a pattern such as .+ stays within one
    // line.
    return std::regex_search(report, std::regex(pattern, std::regex::multiline));
}

TEST_F(Generated, EveryFaultKindIsReportedAndRepairLeavesOnlyWhatItCannotMend) {
    ASSERT_EQ(Generate("damaged", {"--damage", "0.02"}).exitCode, 0);
    const KivoResult repair = Verify("damaged", true);
    EXPECT_EQ(repair.exitCode, 1) << repair.out;
    for (const FaultReport& fault : kFaultReports) {
        EXPECT_TRUE(HasLine(repair.out, fault.line)) << fault.kind;
    }

    // The second run finds exactly the kinds that repair cannot mend, each once at least,
    // and no error of another kind.
    const KivoResult again = Verify("damaged", false);
    EXPECT_EQ(again.exitCode, 1) << again.out;
    for (const FaultReport& fault : kFaultReports) {
        if (fault.mended) continue;
        EXPECT_TRUE(HasLine(again.out, fault.line)) << fault.kind;
    }
    // The opposite direction of the loop above: each remaining error must fit a lasting kind or
    // the placeholder. A leftover 51014 line, for example, fits only a mended row and fails.
    for (const std::string& line : ErrorLines(again.out)) {
        const bool lasting = std::any_of(
            std::begin(kFaultReports), std::end(kFaultReports),
            [&line](const FaultReport& f) { return !f.mended && HasLine(line, f.line); });
        EXPECT_TRUE(lasting || HasLine(line, kPlaceholderWithoutGuid)) << line;
    }
    // Nothing is left for a further repair to do.
    const KivoResult third = Verify("damaged", true);
    EXPECT_EQ(ErrorLines(third.out), ErrorLines(again.out));
}

TEST_F(Generated, RepairableDamageIsMendedByOneRepairingRun) {
    ASSERT_EQ(Generate("repairable", {"--damage", "0.05", "--repairable"}).exitCode, 0);
    // A repair that mends every finding exits as if the encyclopedia had been sound.
    const KivoResult repair = Verify("repairable", true);
    EXPECT_EQ(repair.exitCode, 0) << repair.out;
    // Mended errors are still listed although the exit code is 0. Without this check the test
    // would pass on a repository that had received no damage.
    EXPECT_FALSE(ErrorLines(repair.out).empty()) << repair.out;
    for (const FaultReport& fault : kFaultReports) {
        if (!fault.mended) {
            // Shows that the option keeps the kinds beyond repair out of the damage, instead of
            // leaving them unmended.
            EXPECT_FALSE(HasLine(repair.out, fault.line)) << fault.kind;
        }
    }
    const KivoResult again = Verify("repairable", false);
    EXPECT_EQ(again.exitCode, 0) << again.out;
    EXPECT_NE(again.out.find("        " + Numbered(kMsgTotalWarnings) + " 0\n        " +
                             Numbered(kMsgTotalErrors) + " 0\n"),
              std::string::npos)
        << again.out;
}

TEST_F(Generated, TheDamagedExampleIsMendedByOneRepairingRun) {
    const std::string model = std::string(KIVO_SOURCE_DIR) + "/examples/damaged-model.json";
    ASSERT_EQ(sandbox_.Run({"import", sandbox_.Path("example"), model}).exitCode, 0);
    // Proves that the example is damaged to begin with, and without repairing it; otherwise the
    // zero from the next run would say nothing.
    EXPECT_EQ(Verify("example", false).exitCode, 1);
    const KivoResult repair = Verify("example", true);
    EXPECT_EQ(repair.exitCode, 0) << repair.out;
    const KivoResult again = Verify("example", false);
    EXPECT_EQ(again.exitCode, 0) << again.out;
    EXPECT_TRUE(ErrorLines(again.out).empty()) << again.out;
}

}  // namespace
}  // namespace kivotest
