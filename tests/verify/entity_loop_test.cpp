// The per-entity loop: passing over, type checks, memo read, headings, symbol placement,
// queued deletions and the counts.
#include <filesystem>
#include <string>

#include "host/store/encyclopedia.h"
#include "tests/numbered_message.h"
#include "tests/verify/store_injection.h"
#include "tests/verify/verify_fixture.h"

namespace verifytest {
namespace {

// Writes small encyclopedias with chosen entities, runs the verification on them and counts the
// lines of the report. A test adds its entities first, then calls WriteEncyclopedia and RunVerify,
// and reads the outcome from lines_ through the counting helpers. Where repair matters, the store
// itself is looked at as well, by a snapshot of the database or through EntityExists.
class EntityLoopTest : public VerifyFixture {
protected:
    // Reads the encyclopedia from its folder anew, so it sees what a repair run wrote. A failed
    // read is recorded as a test failure of its own, since the false that follows would look like
    // a deleted entity.
    bool EntityExists(DdId ddId) const {
        kivohost::EncyclopediaContent content;
        std::string error;
        EXPECT_TRUE(kivohost::ReadEncyclopedia({false, folder_}, &content, &error)) << error;
        for (const kivohost::RawEntity& entity : content.entities) {
            if (entity.record.ddId == ddId) return true;
        }
        return false;
    }
};

TEST_F(EntityLoopTest, HeadingsOnceEachAndTheCountsLine) {
    AddEntity({kMajorDiagram, kDiagramType, "D1", 1});
    AddEntity({kMajorDiagram, kDiagramType, "D2", 2});
    AddSymbolOn(3, "S1", {1});
    AddSymbolOn(4, "S2", {2});
    AddEntity({kMajorDefinition, kDefinitionType, "F1", 5});
    AddEntity({kMajorDefinition, kDefinitionType, "F2", 6});
    WriteEncyclopedia();

    RunVerify(0);

    EXPECT_EQ(CountLines(Numbered(kMsgDiagramsHeading)), 1);
    EXPECT_EQ(CountLines(Numbered(kMsgSymbolsHeading)), 1);
    EXPECT_EQ(CountLines(Numbered(kMsgDefinitionsHeading)), 1);
    // The numbers are the total, then diagrams, definitions and symbols, then the sum of those
    // three: 2 + 2 + 2 = 6. The test of unknown types below, with unequal numbers, shows the
    // order.
    EXPECT_EQ(CountLines(Numbered(kMsgEntityCounts) + " 6 2 2 2 6"), 1);
    EXPECT_EQ(CountLines(Numbered(kMsgIdRangeSeen) + " 1 6"), 1);
}

// Entities of a class or type that the metamodel does not know are reported, counted apart
// and left as they are, even by repair: a symbol of unknown type on no diagram is not deleted,
// and a duplicated attribute in its memo is not mended.
TEST_F(EntityLoopTest, UnknownClassesAndTypesAreReportedAndLeftAlone) {
    // The same attribute twice in one memo, which repair would have to leave alone in entities of
    // unknown type.
    const std::string doubled = "[[[Note]]]\r\na\r\n[[[Note]]]\r\nb\r\n";
    AddEntity({kMajorDiagram, kDiagramType, "D", 1});
    AddSymbolOn(2, "S", {1});
    AddEntity({kMajorDefinition, 9999, "Nine", 3, doubled});
    AddEntity({kMajorSymbol, 3, "Loose", 4, doubled});
    AddEntity({7168, 5, "Odd", 9, doubled});
    // Both counters lie well above 9, the highest identifier used, as the repair run has to leave
    // the database unchanged.
    SetCounters(100, 100);
    WriteEncyclopedia();
    // Taken before the first run, so that verify and repair are both measured against the store as
    // it was written.
    const std::string before = StoreInjection(folder_ + "/kivo.db").Snapshot();

    for (const int repair : {0, 1}) {
        // The lines of the verify run must not be counted again in the repair run.
        lines_.clear();
        RunVerify(repair);
        // A run may take more than one pass and repeats its findings in each, so the lines below
        // are expected once per pass: two passes bring each of them twice.
        const int passes = CountLines(Numbered(kMsgPassHeader) + " ");
        ASSERT_GE(passes, 1);
        EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine, kMsgEntityTypeUnknown) +
                             " 3 Nine Definition unknown type 9999"),
                  passes);
        EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine, kMsgEntityTypeUnknown) +
                             " 4 Loose Symbol unknown type 3"),
                  passes);
        EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine, kMsgEntityTypeUnknown) +
                             " 9 Odd unknown class 7168 unknown type 5"),
                  passes);
        // Five entities in all, but just diagram 1 and symbol 2 are of known type: 1 + 0 + 1 = 2.
        // The other three appear in the unknown type count below.
        EXPECT_EQ(CountLines(Numbered(kMsgEntityCounts) + " 5 1 0 1 2"), passes) << repair;
        EXPECT_EQ(CountLines(Numbered(kMsgUnknownTypeCount) + " 3"), passes) << repair;
        // Entity 9 is of unknown class and still widens the range.
        EXPECT_EQ(CountLines(Numbered(kMsgIdRangeSeen) + " 1 9"), passes) << repair;
        EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine, kMsgSymbolWithoutDiagram)), 0)
            << "not queued for deletion";
        // Compares the whole database, so any write by the repair run would show, not just a
        // deletion.
        EXPECT_EQ(StoreInjection(folder_ + "/kivo.db").Snapshot(), before) << repair;
    }
}

TEST_F(EntityLoopTest, FlaggedEntitiesArePassedOverEvenWhenFirst) {
    // The flagged entity comes first, so the loop has to pass over the very entity it starts with
    // and still go on to B.
    AddEntity({kMajorDiagram, kDiagramType, "A", 1, "", kEntityFlagSkip});
    AddEntity({kMajorDiagram, kDiagramType, "B", 2});
    AddEntity({kMajorSymbol, kSymbolType, "Loose", 3, "", kEntityFlagSkip});
    AddEntity({kMajorDefinition, kDefinitionType, "F", 4, "", kEntityFlagSkip});
    WriteEncyclopedia();

    RunVerify(0);

    // Entity 3 is on no diagram and would bring this error if its flag were ignored.
    EXPECT_EQ(CountErrors(kMsgSymbolWithoutDiagram), 0);
    EXPECT_EQ(CountLines(Numbered(kMsgSymbolsHeading)), 0);
    EXPECT_EQ(CountLines(Numbered(kMsgDefinitionsHeading)), 0);
    // B alone is counted. The three flagged entities do not enter the total either.
    EXPECT_EQ(CountLines(Numbered(kMsgEntityCounts) + " 1 1 0 0 1"), 1);
}

TEST_F(EntityLoopTest, UnreadableMemoIsAnErrorAndADiagramLacksItsFileName) {
    // The last value makes the entity name a memo that is not stored, which differs from having no
    // memo at all.
    AddEntity({kMajorDiagram, kDiagramType, "D", 1, "", 0, true});
    AddEntity({kMajorDefinition, kDefinitionType, "F", 2, "", 0, true});
    WriteEncyclopedia();

    RunVerify(0);

    EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine, kMsgMemoUnreadable) +
                         " 1 D Diagram Data Model Diagram "),
              1);
    EXPECT_EQ(
        CountLines("    " + Numbered(kMsgErrorLine, kMsgMemoUnreadable) + " 2 F Definition Table "),
        1);
    // The file name is kept in the memo, so a diagram with an unreadable memo brings a second
    // error.
    EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine, kMsgDiagramNoFileName) +
                         " 1 D Data Model Diagram 4"),
              1);
    // Text that could not be read is not judged as well, so the definition has one error and not
    // two.
    EXPECT_EQ(CountErrors(kMsgDefinitionTextFaulty), 0);
}

TEST_F(EntityLoopTest, DefinitionMemoChecks) {
    SetSetting("Warnings", "Y");
    // An empty memo string is not written at all, and this counts as an empty memo: a warning, not
    // an error.
    AddEntity({kMajorDefinition, kDefinitionType, "Empty", 1});
    AddEntity({kMajorDefinition, kDefinitionType, "Garbled", 2, "no sections here"});
    WriteEncyclopedia();

    RunVerify(0);

    EXPECT_EQ(CountLines("    " + Numbered(kMsgWarningLine, kMsgMemoEmpty) + " 1 Empty Table 15"),
              1);
    EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine, kMsgDefinitionTextFaulty) +
                         " 2 Garbled Table 15"),
              1);
    // Counts the warning for any entity, so it also shows that the garbled memo is not taken for
    // an empty one.
    EXPECT_EQ(CountWarnings(kMsgMemoEmpty), 1);
}

// One placement of symbol 10 and what the run should make of it. An empty error means that no
// placement error may appear, and an empty queued line means that the symbol must survive the run.
struct PlacementCase {
    const char* label;
    std::vector<DdId> diagrams;   // of symbol 10
    int repair;
    std::string error;            // the error line expected, or ""
    std::string queued;           // the queue line expected, or ""
};

class SymbolPlacementTest : public EntityLoopTest,
                            public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(SymbolPlacementTest, ReportsAndQueuesOnlyInRepairMode) {
    const PlacementCase& c = GetParam();
    AddEntity({kMajorDiagram, kDiagramType, "D1", 1});
    AddEntity({kMajorDiagram, kDiagramType, "D2", 2});
    AddSymbolOn(10, "Sym", c.diagrams);
    WriteEncyclopedia();

    RunVerify(c.repair);

    // Both kinds are added up, so an error of the wrong kind, or one of each, would break the
    // expected total of 0 or 1.
    const int errors = CountErrors(kMsgSymbolWithoutDiagram) + CountErrors(kMsgSymbolOnTwoDiagrams);
    if (!c.error.empty()) {
        EXPECT_EQ(CountLines(c.error), 1);
    }
    // Repair mode reports the symbol in its first pass only: it is gone in the second.
    EXPECT_EQ(errors, c.error.empty() ? 0 : 1);
    const bool deleted = !c.queued.empty();
    if (deleted) {
        EXPECT_EQ(CountLines(c.queued), 1);
        // The heading gives the number of symbols queued, here 1, and is followed by a line with
        // the identifier of the deleted symbol.
        EXPECT_EQ(CountLines("        " + Numbered(kMsgDeletingSymbols) + " 1"), 1);
        EXPECT_EQ(CountLines("        " + Numbered(kMsgDeletingSymbol) + " 10"), 1);
    } else {
        EXPECT_EQ(CountLines("        " + Numbered(kMsgDeletingSymbols)), 0);
    }
    // Checks the store and not just the report: a verify run with an error has to leave the symbol
    // in place.
    EXPECT_EQ(EntityExists(10), !deleted);
}

// The same fault appears once with repair 0 and once with 1; the error line is the same and the
// queue line comes with repair alone. Diagrams {1, 1} are one diagram named twice and no fault,
// while {1, 2} are two.
INSTANTIATE_TEST_SUITE_P(
    Placement, SymbolPlacementTest,
    ::testing::Values(
        PlacementCase{"OnOneDiagram", {1}, 1, "", ""},
        PlacementCase{"TwiceOnTheSameDiagram", {1, 1}, 1, "", ""},
        PlacementCase{"OnNoDiagramVerifyOnly", {}, 0,
                      "    " + Numbered(kMsgErrorLine, kMsgSymbolWithoutDiagram) + " 10 28 Sym",
                      ""},
        PlacementCase{"OnNoDiagramRepair", {}, 1,
                      "    " + Numbered(kMsgErrorLine, kMsgSymbolWithoutDiagram) + " 10 28 Sym",
                      "        " + Numbered(kMsgSymbolQueuedNoDiagram) + " 10 Sym"},
        PlacementCase{"OnTwoDiagramsVerifyOnly", {1, 2}, 0,
                      "    " + Numbered(kMsgErrorLine, kMsgSymbolOnTwoDiagrams) + " 10 28 Sym 1 2",
                      ""},
        PlacementCase{"OnTwoDiagramsRepair", {1, 2}, 1,
                      "    " + Numbered(kMsgErrorLine, kMsgSymbolOnTwoDiagrams) + " 10 28 Sym 1 2",
                      "        " + Numbered(kMsgSymbolQueuedTwoDiagrams) + " 10 Sym"}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace verifytest
