// The scan's opening: duplicate diagram names, identity counters, the definition count.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "frame/host/kivo_store.h"
#include "frame/report_format.h"
#include "tests/numbered_message.h"
#include "tests/verify/verify_fixture.h"
#include "verify/scan/definition_count.h"
#include "verify/scan/identity_range.h"

namespace verifytest {
namespace {

// Builds small encyclopedias, runs a verification with repair off (0) or on (1), and checks the
// report lines, the result and the stored diagram names. Entities, counters and settings are
// collected first and must be in place before WriteEncyclopedia, which has to come before the run.
// Two tests skip the full run and call the range check and the definition count directly, with the
// pass fields they depend on set by hand.
class ScanOpeningTest : public VerifyFixture {
protected:
    void AddDiagram(DdId ddId, const std::string& name, int type = kDiagramType) {
        AddEntity({kMajorDiagram, type, name, ddId});
    }
};

// The first holder keeps the name. The second becomes A_1, and the third has to pass over that new
// name to reach A_2, so the search must see renames already made in the same run.
TEST_F(ScanOpeningTest, RepairRenamesDuplicatesWithTheNextFreeSuffix) {
    AddDiagram(1, "A");
    AddDiagram(2, "A");
    AddDiagram(3, "A");
    WriteEncyclopedia();

    RunVerify(1);

    EXPECT_EQ(DiagramNames(kDiagramType), (std::vector<std::string>{"A", "A_1", "A_2"}));
    EXPECT_EQ(CountLines("        " + Numbered(kMsgDiagramRenamed) + " Data Model Diagram A A_1"),
              1);
    EXPECT_EQ(CountLines("        " + Numbered(kMsgDiagramRenamed) + " Data Model Diagram A A_2"),
              1);
    EXPECT_EQ(CountErrors(kMsgDuplicateDiagramNames), 0);
}

// The number after the name counts the surplus diagrams, not the whole group: three named A give
// 2, two named B give 1. Without repair the stored names stay as they were.
TEST_F(ScanOpeningTest, VerifyOnlyReportsEachGroupOnceAndFailsThePass) {
    AddDiagram(1, "A");
    AddDiagram(2, "A");
    AddDiagram(3, "A");
    AddDiagram(4, "B");
    AddDiagram(5, "B");
    WriteEncyclopedia();

    EXPECT_EQ(RunVerify(0), -1);

    EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine, kMsgDuplicateDiagramNames) +
                         " Data Model Diagram A 2"),
              1);
    EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine, kMsgDuplicateDiagramNames) +
                         " Data Model Diagram B 1"),
              1);
    EXPECT_EQ(CountLines(Numbered(kMsgPassFailed)), 1);
    EXPECT_EQ(DiagramNames(kDiagramType), (std::vector<std::string>{"A", "A", "A", "B", "B"}));
}

// Names clash only within one diagram type and with the same case. The second "Skipped" has the
// same type and name as the first, but its skip flag takes it out of the comparison.
TEST_F(ScanOpeningTest, SameNameInAnotherTypeOrCaseIsNoDuplicate) {
    AddDiagram(1, "A");
    AddDiagram(2, "A", kOtherDiagramType);
    AddDiagram(3, "a");
    AddDiagram(4, "Skipped");
    AddEntity({kMajorDiagram, kDiagramType, "Skipped", 5, "", kEntityFlagSkip});
    WriteEncyclopedia();

    RunVerify(0);

    EXPECT_EQ(CountErrors(kMsgDuplicateDiagramNames), 0);
}

struct CutCase {
    const char* label;
    std::size_t nameLength;
    int suffixesTaken;        // "_1" ... of the cut name exist already
    std::string expectedTail;
    std::size_t expectedLength;
};

class RenameCutTest : public ScanOpeningTest, public ::testing::WithParamInterface<CutCase> {};

// Long names are cut before the suffix, so that the new name has at most 80 characters.
TEST_P(RenameCutTest, CutsTheNameBeforeTheSuffix) {
    const CutCase& c = GetParam();
    const std::string name(c.nameLength, 'n');
    DdId ddId = 1;
    for (int n = 1; n <= c.suffixesTaken; ++n) {
        const std::string suffix = "_" + std::to_string(n);
        // The occupied names must be cut just as the repair cuts its candidates, or they would not
        // stand in its way. For 79 characters, "_1" to "_9" each keep 78, while "_10" is longer
        // and keeps 77.
        const std::size_t keep = std::min(name.size(), kEntityNameMax - suffix.size());
        AddDiagram(ddId++, name.substr(0, keep) + suffix);
    }
    AddDiagram(ddId++, name);
    AddDiagram(ddId++, name);
    WriteEncyclopedia();

    RunVerify(1);

    // The kept part is the expected length less the suffix: 80 - 3 = 77 characters before "_10",
    // or 12 - 2 = 10 for the short name, which is not cut.
    const std::string expected = name.substr(0, c.expectedLength - c.expectedTail.size()) + c.expectedTail;
    ASSERT_EQ(expected.size(), c.expectedLength);
    int found = 0;
    for (const std::string& diagram : DiagramNames(kDiagramType)) found += diagram == expected;
    EXPECT_EQ(found, 1) << expected;
}

// A name of 79 characters is already too long for a suffix, since 79 + 2 = 81, so it loses one
// character and one of 80 loses two.
INSTANTIATE_TEST_SUITE_P(
    Cuts, RenameCutTest,
    ::testing::Values(CutCase{"ShortNameKeepsAll", 10, 0, "_1", 12},
                      CutCase{"Name79CutTo78", 79, 0, "_1", 80},
                      CutCase{"Name80CutTo78", 80, 0, "_1", 80},
                      CutCase{"Name79WithSuffix10CutTo77", 79, 9, "_10", 80}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.label); });

// With A_1 to A_100 all taken, the repair finds no free suffix. It reports one error, leaves both
// diagrams named A and fails the pass.
TEST_F(ScanOpeningTest, NoFreeSuffixKeepsTheNameAndFailsThePass) {
    DdId ddId = 1;
    for (int n = 1; n <= 100; ++n) AddDiagram(ddId++, "A_" + std::to_string(n));
    AddDiagram(ddId++, "A");
    AddDiagram(ddId++, "A");
    WriteEncyclopedia();

    EXPECT_EQ(RunVerify(1), -1);

    EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine, kMsgDiagramNotRenamed) +
                         " Data Model Diagram A"),
              1);
    EXPECT_EQ(CountLines("        " + Numbered(kMsgDiagramRenamed)), 0);
    const std::vector<std::string> names = DiagramNames(kDiagramType);
    EXPECT_EQ(std::count(names.begin(), names.end(), "A"), 2);
}

struct CounterCase {
    std::uint32_t first;
    std::uint32_t second;
    int firstErrors;
    int secondErrors;
};

// The limit 0x0FFF0000 itself is accepted and the next value is an error. Each counter is judged
// on its own, but the line showing both appears in every case, with 0xFFFFFFFF printed as an
// unsigned number.
TEST_F(ScanOpeningTest, IdentityCountersAboveTheLimitAreErrors) {
    const CounterCase cases[] = {
        {0x0FFF0000u, 0x0FFF0000u, 0, 0},
        {0x0FFF0001u, 0, 1, 0},
        {5, 0x0FFF0001u, 0, 1},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 1, 1},
    };
    for (const CounterCase& c : cases) {
        SCOPED_TRACE(c.first);
        // The cases share one fixture, so each needs a new folder and an empty line list for its
        // counts to be its own.
        std::filesystem::remove_all(folder_);
        lines_.clear();
        SetCounters(c.first, c.second);
        WriteEncyclopedia();
        RunVerify(0);
        EXPECT_EQ(CountLines("        " + Numbered(kMsgIdentityCounters) + " " +
                             std::to_string(c.first) + " " + std::to_string(c.second)),
                  1);
        EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine, kMsgIdentityCounterHigh) + " " +
                             std::to_string(c.first)),
                  c.firstErrors);
        EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine, kMsgSecondCounterHigh) + " " +
                             std::to_string(c.second)),
                  c.secondErrors);
    }
}

TEST_F(ScanOpeningTest, CheckIdRangeValidatesAndTracksTheRangeSeen) {
    StartPass();
    // Starting with the lowest above the highest lets the first accepted id set both ends. Id 10
    // makes both 10, then id 3 lowers only the lowest.
    pass_->lowestIdSeen = 50;
    pass_->highestIdSeen = 0;
    char text[kReportTextSize];

    // A rejected id appends its reason to the text, so the text is set again before each call that
    // may change it.
    std::strcpy(text, "x");
    EXPECT_EQ(CheckIdRange(*pass_, text, 0, 10), 0);
    EXPECT_EQ(text, "x " + Numbered(kMsgIdZero) + " 0");
    std::strcpy(text, "x");
    EXPECT_EQ(CheckIdRange(*pass_, text, 11, 10), 0);
    EXPECT_EQ(text, "x " + Numbered(kMsgIdAboveCounter) + " 11 10");
    std::strcpy(text, "x");
    EXPECT_EQ(CheckIdRange(*pass_, text, 99, 0), 1);  // a counter of 0 validates, tracks nothing
    EXPECT_STREQ(text, "x");
    EXPECT_EQ(pass_->highestIdSeen, 0u);

    EXPECT_EQ(CheckIdRange(*pass_, text, 10, 10), 1);
    EXPECT_EQ(CheckIdRange(*pass_, text, 3, 10), 1);
    EXPECT_EQ(pass_->lowestIdSeen, 3u);
    EXPECT_EQ(pass_->highestIdSeen, 10u);
}

// Id 101 is above the counter of 100, so it is reported and kept out of the range seen, which ends
// at 60.
TEST_F(ScanOpeningTest, EntitiesBeyondTheCounterAreErrorsAndTheRangeIsReported) {
    SetCounters(100, 0);
    AddDiagram(40, "Low");
    AddDiagram(60, "High");
    AddDiagram(101, "Beyond");
    WriteEncyclopedia();

    RunVerify(0);

    EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine, kMsgEntityIdRange) +
                         " Beyond 101 Diagram 1 Data Model Diagram 4 " +
                         Numbered(kMsgIdAboveCounter) + " 101 100"),
              1);
    EXPECT_EQ(CountLines(Numbered(kMsgIdRangeSeen) + " 40 60"), 1);
}

struct LimitCase {
    const char* limit;
    int definitions;
    // These are stored after the counted ones and must not use up the limit: with a limit of 2,
    // two counted and two skipped definitions still give 1.
    int skipped;       // further definitions flagged to be passed over
    int expected;
};

// A limit of zero or less turns the check off. Otherwise it is on while the count does not exceed
// the limit: for a limit of 2, two definitions give 1 and three give 0.
TEST_F(ScanOpeningTest, DefinitionCountDecidesThePerEntityRelationshipCheck) {
    const LimitCase cases[] = {
        {"0", 1, 0, 0},
        {"-3", 1, 0, 0},
        {"100000", 3, 0, 1},
        {"2", 2, 0, 1},
        {"2", 3, 0, 0},
        {"2", 2, 2, 1},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(std::string("limit ") + c.limit + ", definitions " + std::to_string(c.definitions));
        std::filesystem::remove_all(folder_);
        SetSetting("RelationshipCheckLimit", c.limit);
        DdId ddId = 1;
        for (int i = 0; i < c.definitions + c.skipped; ++i, ++ddId) {
            AddEntity({kMajorDefinition, kDefinitionType, "D" + std::to_string(ddId), ddId, "",
                       static_cast<std::uint8_t>(i < c.definitions ? 0 : kEntityFlagSkip)});
        }
        WriteEncyclopedia();
        VerifyPass& pass = StartPass();
        // Neither possible outcome, so a decision that was never written fails the expectation.
        pass.perEntityRelationshipCheck = -1;
        std::memset(path_, 0, sizeof path_);
        // Copying at most the size less 2 keeps the last two bytes zero, so the path stays
        // terminated with one character to spare.
        std::strncpy(path_, folder_.c_str(), sizeof path_ - 2);
        // The scan's state holds a whole memo buffer.
        const auto scan = std::make_unique<ScanState>();
        InitScanState(*scan, KIVODBIO_GetControlBlock(), path_);
        ASSERT_EQ(Open_dB3_Databases(path_, 0, 0, 0), 0);
        DecidePerEntityRelationshipCheck(pass, *scan);
        // The databases are closed before the next case deletes their folder.
        Close_dB3_Databases(0);
        EXPECT_EQ(pass.perEntityRelationshipCheck, c.expected);
        // Ids start at 1 again in the next case, so this case's definitions must go first or they
        // would be written and counted again.
        ResetEntities();
    }
}

}  // namespace
}  // namespace verifytest
