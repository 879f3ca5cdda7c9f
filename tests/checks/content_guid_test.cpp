// The GUID check, called directly: missing and empty GUIDs, GUIDs shared by two entities
// however they are written, and texts that are no GUID.
#include <gtest/gtest.h>

#include "tests/checks/content_fixture.h"
#include "tests/numbered_message.h"
#include "verify/content/check_guid.h"

namespace verifytest {
namespace {

constexpr char kGuid[] = "0f8fad5b-d9cb-469f-a165-70867728950e";
// The same digits as kGuid in capitals, for comparing two spellings of one value.
constexpr char kGuidUpper[] = "0F8FAD5B-D9CB-469F-A165-70867728950E";

class CheckGuidTest : public ContentChecksFixture {
protected:
    // Runs the check for one entity met by the scan. The pass keeps its GUID table between calls,
    // so the order of calls in a test decides which entity counts as the earlier one.
    void Check(DdId ddId, const std::string& name, const std::string& memo,
               int major = kMajorDefinition, int minor = kDefinitionType) {
        CheckGuid(*pass_, Record(major, minor, name, ddId), memo.c_str());
    }
};

TEST_F(CheckGuidTest, TheSameGuidInAnySpellingIsShared) {
    Check(1, "A", Section("GUID", kGuid));
    Check(2, "B", Section("GUID", std::string("\"") + kGuidUpper + "\""));
    Check(3, "C", Section("Description", "d") + Section("GUID", kGuid));
    // An error names the current entity, then the earlier one, then the GUID as the current entity
    // spells it, without quotes. C meets two earlier holders and so gets two lines, in the order
    // they were recorded.
    EXPECT_EQ(TakeLines(),
              (std::vector<std::string>{"    " + Numbered(kMsgErrorLine, kMsgSharedGuid) +
                                            " 2 <B> (Definition, Table) 1 " + kGuidUpper,
                                        "    " + Numbered(kMsgErrorLine, kMsgSharedGuid) +
                                            " 3 <C> (Definition, Table) 1 " + kGuid,
                                        "    " + Numbered(kMsgErrorLine, kMsgSharedGuid) +
                                            " 3 <C> (Definition, Table) 2 " + kGuid}));
    // An entity is recorded even when its GUID is already taken; otherwise C could not be reported
    // against B.
    EXPECT_EQ(pass_->guidTable->count, 3);
}

// Entities are told apart by their id. The second visit neither reports entity 1 against itself
// nor adds another entry.
TEST_F(CheckGuidTest, AnEntityMetAgainIsNotItsOwnDuplicate) {
    Check(1, "A", Section("GUID", kGuid));
    Check(1, "A", Section("GUID", kGuid));
    EXPECT_TRUE(lines_.empty());
    EXPECT_EQ(pass_->guidTable->count, 1);
}

TEST_F(CheckGuidTest, MissingOrEmptyGuidsAreReported) {
    Check(1, "A", Section("Description", "d"));
    Check(2, "B", Section("GUID", ""));
    // A pair of quotes with nothing between them counts as empty, just like a section without a
    // value or a memo without the section.
    Check(3, "C", Section("GUID", "\"\""));
    Check(4, "D4", "", kMajorDiagram, kDiagramType);
    EXPECT_EQ(TakeLines(),
              (std::vector<std::string>{
                  "    " + Numbered(kMsgErrorLine, kMsgMissingGuid) + " 1 <A> (Definition, Table)",
                  "    " + Numbered(kMsgErrorLine, kMsgMissingGuid) + " 2 <B> (Definition, Table)",
                  "    " + Numbered(kMsgErrorLine, kMsgMissingGuid) + " 3 <C> (Definition, Table)",
                  "    " + Numbered(kMsgErrorLine, kMsgMissingGuid) +
                      " 4 <D4> (Diagram, Data Model Diagram)"}));
}

TEST_F(CheckGuidTest, TextsThatAreNoGuidArePassedOver) {
    // Among these are a lone quote, a text one digit short, one that runs on after a full GUID and
    // one with a wrong separator. They are not reported as missing either, since a value is
    // present.
    const char* invalid[] = {"x", "\"", "0f8fad5b-d9cb-469f-a165-70867728950", "{0f8fad5b}",
                             "0f8fad5b-d9cb-469f-a165-70867728950e-and-more-text-beyond-64",
                             "0f8fad5bXd9cb-469f-a165-70867728950e"};
    DdId ddId = 1;
    for (const char* text : invalid) Check(ddId++, "A", Section("GUID", text));
    Check(ddId++, "B", Section("GUID", kGuid));
    EXPECT_TRUE(lines_.empty());
    // Six invalid texts and one valid GUID were checked; the single entry shows that the invalid
    // ones are not recorded.
    EXPECT_EQ(pass_->guidTable->count, 1);
}

TEST_F(CheckGuidTest, AFullTableStopsRecording) {
    // Pretends that the table is full without filling it. Neither A nor B can then be recorded, so
    // B finds no earlier holder and the shared GUID goes unreported.
    pass_->guidTable->count = GuidTable::kCapacity;
    Check(1, "A", Section("GUID", kGuid));
    Check(2, "B", Section("GUID", kGuid));
    EXPECT_TRUE(lines_.empty());
    EXPECT_EQ(pass_->guidTable->count, GuidTable::kCapacity);
}

}  // namespace
}  // namespace verifytest
