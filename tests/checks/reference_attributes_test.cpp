// The reference check, called directly with the store open: which attributes the dictionary
// excuses, the report of an empty reference with the entity found through the relationships,
// and the repair under the host's debug flag.
#include <gtest/gtest.h>

#include <fstream>

#include "host/metamodel/metamodel.h"
#include "tests/checks/content_fixture.h"
#include "tests/numbered_message.h"
#include "verify/content/check_references.h"

namespace verifytest {
namespace {

// Definition types of the host's metamodel.
constexpr int kProcess = 20;
constexpr int kRole = 21;
constexpr int kReviewNote = 164;
constexpr int kAssociation = 491;
constexpr int kColumn = 105;
constexpr int kPerformedBy = 48;   // relationship of a process to its role

// SetUp only gathers entities and relationships. Each test calls OpenStore itself, so that it can
// first add a relationship or replace the entities altogether.
class ReferenceAttributesTest : public ContentChecksFixture {
protected:
    // Process 1 is performed by role 2 "Boss"; process 3 by role 4 "Chief Officer".
    void SetUp() override {
        ContentChecksFixture::SetUp();
        AddEntity({kMajorDefinition, kProcess, "P", 1, Section("Description", "d")});
        AddEntity({kMajorDefinition, kRole, "Boss", 2, Section("Description", "r")});
        AddEntity({kMajorDefinition, kProcess, "Q", 3, Section("Description", "d")});
        AddEntity({kMajorDefinition, kRole, "Chief Officer", 4, Section("Description", "r")});
        AddRelationship(1, 2, kPerformedBy);
        AddRelationship(3, 4, kPerformedBy);
    }

    // Checks the entity with the memo and returns the memo as the check left it.
    std::string Check(int minor, DdId ddId, const std::string& memo, int repair = 0,
                      const char* name = "P") {
        // The memo under test is the one passed in, and it need not equal the one stored for ddId.
        // The number matters for finding related entities and for the write, the name for the
        // report.
        EntityRecord record = Record(kMajorDefinition, minor, name, ddId);
        // The check changes the memo in place and may make it longer, so it works on a buffer and
        // the caller's string stays as it was for comparison.
        MemoBuffer buffer(memo);
        CheckReferenceAttributes(*pass_, record, buffer.data(), repair);
        return buffer.Text();
    }
};

TEST_F(ReferenceAttributesTest, FilledCompanionExcusedAndSkippedAttributesAreNotReported) {
    OpenStore();
    struct Case {
        const char* what;
        int minor;
        std::string memo;
    };
    // Reasons for silence, one per row. A filled companion, whose name is the attribute's with ~~#
    // in front, stands in for the attribute itself. Type 15 with an empty "Kept In" section is
    // excused here, while the next test shows the same type reported when that section is absent.
    const Case cases[] = {
        {"filled", kProcess, Section("Performed By", "Boss")},
        {"companion filled", kProcess, Section("~~#Performed By", "Boss")},
        {"empty allowed by the referenced type", 15, Section("Kept In", "")},
        {"empty domain allowed", kColumn, Section("Domain", "")},
        {"review notes pass untouched", kReviewNote, ""},
        {"association ends are not tested", kAssociation, Section("Owner Role", "Boss")},
        {"unknown type", 999, ""},
    };
    // The lines are taken inside the loop, so an unexpected one is charged to the case that wrote
    // it.
    for (const Case& c : cases) {
        EXPECT_EQ(Check(c.minor, 1, c.memo), c.memo) << c.what;
        EXPECT_TRUE(TakeLines().empty()) << c.what;
    }
}

TEST_F(ReferenceAttributesTest, AnEmptyReferenceIsReportedWithTheRelatedEntity) {
    OpenStore();
    // Attribute and companion are both present and both empty, which still makes one error, not
    // two.
    Check(kProcess, 1, Section("Performed By", "") + Section("~~#Performed By", ""));
    EXPECT_EQ(TakeLines(),
              (std::vector<std::string>{
                  "    " + Numbered(kMsgErrorLine, kMsgEmptyReference) +
                      " 1 <P> (Definition, Process) \"Performed By\" "
                      "(Definition, Role)",
                  "        " + Numbered(kMsgReferenceFound) + " 1 Performed By 2 Boss"}));

    // "Kept In" is missing from the memo here, not just empty, and that is reported. No
    // relationship starts at entity 5, so the line naming a related entity does not follow.
    Check(15, 5, "", 0, "T");
    EXPECT_EQ(TakeLines(),
              std::vector<std::string>{"    " + Numbered(kMsgErrorLine, kMsgEmptyReference) +
                                       " 5 <T> (Definition, Table) \"Kept In\" "
                                       "(Definition, Data Store)"});

    // With "Owner Role" filled the association passed in silence above; without it this one
    // reference is reported, and nothing is said about the association's ends.
    Check(kAssociation, 6, "", 0, "A");
    EXPECT_EQ(TakeLines(),
              std::vector<std::string>{"    " + Numbered(kMsgErrorLine, kMsgEmptyReference) +
                                       " 6 <A> (Definition, Association) "
                                       "\"Owner Role\" (Definition, Role)"});
}

TEST_F(ReferenceAttributesTest, AMissingMemoLeavesEveryCheckedReferenceEmpty) {
    OpenStore();
    EntityRecord record = Record(kMajorDefinition, kProcess, "P", 1);
    // Repair is asked for, but a null memo offers no buffer to fill. Two lines are expected, as
    // for any empty reference with a related entity, and none about a repair.
    CheckReferenceAttributes(*pass_, record, nullptr, 1);
    EXPECT_EQ(TakeLines().size(), 2u);
}

TEST_F(ReferenceAttributesTest, RepairNeedsTheDebugFlag) {
    OpenStore();
    const std::string memo = Section("Description", "d");
    // Values around the one bit that counts: nothing set, the next higher bit, and the low sixteen
    // bits without 0x100 (0xFFFF - 0x100 = 0xFEFF). A check for "any flag set" would fail on the
    // last two.
    for (const char* flags : {"0", "0x200", "0xFEFF"}) {
        SetDebugFlags(flags);
        EXPECT_EQ(Check(kProcess, 1, memo, 1), memo) << flags;
        const std::vector<std::string> lines = TakeLines();
        // The error and the entity found; a third line would mean that a repair took place.
        ASSERT_EQ(lines.size(), 2u) << flags;
        EXPECT_EQ(lines[1], "        " + Numbered(kMsgReferenceFound) + " 1 Performed By 2 Boss");
    }
    // The other half of the condition: the flag is set but repair is 0, and the memo again stays
    // as it was. Both are needed for a change.
    SetDebugFlags("0x100");
    EXPECT_EQ(Check(kProcess, 1, memo, 0), memo);
    EXPECT_EQ(StoredMemo(1), memo);
}

TEST_F(ReferenceAttributesTest, RepairFillsTheReferenceAndWritesTheMemo) {
    OpenStore();
    SetDebugFlags("0x100");
    const std::string repaired = Check(kProcess, 1, Section("Description", "d"), 1);
    // The memo had no "Performed By" section, so one is added behind the existing text.
    EXPECT_EQ(repaired, Section("Description", "d") + Section("Performed By", "Boss"));
    EXPECT_EQ(StoredMemo(1), repaired);
    // The order follows the work: error, related entity, the reference filled in the buffer, and
    // last the write to the store.
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{
                               "    " + Numbered(kMsgErrorLine, kMsgEmptyReference) +
                                   " 1 <P> (Definition, Process) \"Performed By\" "
                                   "(Definition, Role)",
                               "        " + Numbered(kMsgReferenceFound) + " 1 Performed By 2 Boss",
                               "        " + Numbered(kMsgReferenceRepaired) + " 1 Performed By",
                               "        " + Numbered(kMsgReferencesWritten) + " 1"}));

    // An empty section is filled where it stands instead of a second one being added. The name
    // contains a blank and is therefore put in quotes, which "Boss" did not need.
    const std::string quoted = Check(kProcess, 3, Section("Performed By", ""), 1, "Q");
    EXPECT_EQ(quoted, Section("Performed By", "\"Chief Officer\""));
    // The stored memo of entity 3 had a Description that the passed one lacks. The write replaces
    // the whole memo with the checked buffer and does not merge the two.
    EXPECT_EQ(StoredMemo(3), quoted);
}

TEST_F(ReferenceAttributesTest, AFailedWriteIsNotReported) {
    AddRelationship(9, 2, kPerformedBy);   // entity 9 itself is not in the store
    OpenStore();
    SetDebugFlags("0x100");
    Check(kProcess, 9, "", 1);
    const std::vector<std::string> lines = TakeLines();
    // The reference is filled in the buffer and that is reported, but the write finds no entity 9.
    // The closing line about written references, the fourth in a full repair, must therefore be
    // absent.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "        " + Numbered(kMsgReferenceRepaired) + " 9 Performed By");
}

// A type with two references to check, to see the memo written once for both.
constexpr char kTwoReferenceModel[] = R"({
  "classes": [{"major": 1, "name": "Diagram"}, {"major": 2, "name": "Symbol"},
              {"major": 3, "name": "Definition"}],
  "systemAttributes": [{"number": 497, "name": "GUID"}],
  "relationshipTypes": [{"type": 48, "name": "duty is done by", "reverse": "does"},
                        {"type": 60, "name": "duty is checked by", "reverse": "checks"}],
  "diagramTypes": [],
  "symbolTypes": [],
  "definitionTypes": [
    {"minor": 21, "name": "Role", "attributes": []},
    {"minor": 60, "name": "Duty", "attributes": [
      {"name": "Doer", "type": "reference", "refers": {"major": 3, "minor": 21},
       "relationship": 48, "checkReference": true},
      {"name": "Checker", "type": "reference", "refers": {"major": 3, "minor": 21},
       "relationship": 60, "checkReference": true}]}]
})";

TEST_F(ReferenceAttributesTest, ARepairedMemoIsWrittenOnceAfterAllAttributes) {
    const std::string model = workFolder_ + "/two-references.json";
    // The stream is a temporary, destroyed at the end of this statement, so the file is complete
    // and closed before its path is handed on.
    std::ofstream(model) << kTwoReferenceModel;
    kivohost::SetMetamodelFile(model);
    // Clears what SetUp gathered, because the numbers 1 to 3 are given out again below.
    ResetEntities();
    AddEntity({kMajorDefinition, 60, "D", 1, Section("Note", "n")});
    AddEntity({kMajorDefinition, kRole, "Doer", 2});
    AddEntity({kMajorDefinition, kRole, "Checker", 3});
    AddRelationship(1, 2, 48);
    AddRelationship(1, 3, 60);
    OpenStore();
    // Decimal 256 is 0x100, so the flag can be written in either form.
    SetDebugFlags("256");

    const std::string repaired = Check(60, 1, Section("Note", "n"), 1, "D");
    // Comes before the assertions because a failing ASSERT_EQ returns at once and would skip it,
    // leaving the test's own model set for the tests that follow.
    kivohost::SetMetamodelFile("");

    // The new sections stand in the order in which the model lists the attributes, Doer before
    // Checker.
    EXPECT_EQ(repaired, Section("Note", "n") + Section("Doer", "Doer") + Section("Checker", "Checker"));
    EXPECT_EQ(StoredMemo(1), repaired);
    const std::vector<std::string> lines = TakeLines();
    // Three lines per reference (error, entity found, filled) make six, and one line for the
    // single write makes seven. A write after each attribute would give eight.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[2], "        " + Numbered(kMsgReferenceRepaired) + " 1 Doer");
    EXPECT_EQ(lines[5], "        " + Numbered(kMsgReferenceRepaired) + " 1 Checker");
    EXPECT_EQ(lines[6], "        " + Numbered(kMsgReferencesWritten) + " 1");
}

}  // namespace
}  // namespace verifytest
