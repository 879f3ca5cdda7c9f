// Whole verifications of small encyclopedias: content repairs written back and found clean by
// the next pass, check-only runs that leave the store alone, GUIDs across entities, reference
// repairs under the debug flag and duplicate keys across groups.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/checks/content_fixture.h"
#include "tests/numbered_message.h"

namespace verifytest {
namespace {

// A definition type whose attributes hold no reference to check.
constexpr int kGenericType = 4;
constexpr int kColumnType = 105;
constexpr int kProcessType = 20;
constexpr int kRoleType = 21;
constexpr int kPerformedBy = 48;

// Gives a 36-character GUID that differs for each n from 0 to 9999, because %04d pads the number
// to the last four digits. For n = 7 the text ends in 00dd01060007. Entities that are not meant to
// clash need different numbers.
std::string GuidSection(int n) {
    char text[64];
    std::snprintf(text, sizeof text, "6b29fc40-ca47-1067-b31d-00dd0106%04d", n);
    return Section("GUID", text);
}

// The tests gather entities with AddEntity, store them with WriteEncyclopedia and then call
// RunVerify. After that they look at the report in lines_ and at the memo the store now holds.
class ContentVerifyRunTest : public ContentChecksFixture {
protected:
    // The report of a failed run, to see what it found.
    void TearDown() override {
        // Printed before the base class tears down, while lines_ still holds the report of this
        // test.
        if (HasFailure()) {
            for (const std::string& line : lines_) std::printf("| %s\n", line.c_str());
        }
        ContentChecksFixture::TearDown();
    }

    // Errors written after the last pass header.
    int ErrorsOfLastPass() const {
        int errors = 0;
        for (const std::string& line : lines_) {
            // Each header sets the count back, so what remains after the loop belongs to the last
            // pass. One error in pass 1 and none in pass 2 gives 0. A report without a header has
            // its error lines counted together. rfind with position 0 can match at the start of
            // the line only, which makes it a prefix test.
            if (line.rfind(Numbered(kMsgPassHeader), 0) == 0) errors = 0;
            if (line.rfind("    " + Numbered(kMsgErrorLine), 0) == 0) ++errors;
        }
        return errors;
    }
};

TEST_F(ContentVerifyRunTest, ARepairedMemoIsWrittenAndTheNextPassFindsItClean) {
    SetSetting("RepairPasses", "3");
    // The body "d" follows the closing brackets directly, where a sound section has a line break
    // between name and body.
    const std::string damaged = "[[[Description]]]d\r\n" + GuidSection(1);
    AddEntity({kMajorDefinition, kGenericType, "T", 1, damaged});
    WriteEncyclopedia();

    // The result is 0 although the first pass reports an error: what was repaired and then found
    // clean does not count against the run.
    EXPECT_EQ(RunVerify(1), 0);

    EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine, kMsgMemoFault) +
                         " 1 T Definition Generic Definition " + Numbered(kMsgMemoStructureMended)),
              1);
    EXPECT_EQ(CountLines("        " + Numbered(kMsgMemoRepaired) + " 1"), 1);
    // RepairPasses would allow a third pass, but the second one finds nothing to repair and ends
    // the run.
    EXPECT_EQ(CountLines(Numbered(kMsgPassHeader)), 2);
    EXPECT_EQ(ErrorsOfLastPass(), 0);
    // The line break is now in place, and the GUID section behind the mended one is unchanged.
    EXPECT_EQ(StoredMemo(1), Section("Description", "d") + GuidSection(1));
}

TEST_F(ContentVerifyRunTest, ACheckOnlyRunReportsButWritesNothing) {
    // Three different faults, one per entity: no line break after the name, a last section without
    // a body, and the attribute A given twice.
    const std::string damaged = "[[[Description]]]d\r\n" + GuidSection(1);
    const std::string emptyBody = GuidSection(2) + "[[[Description]]]\r\n";
    const std::string twice = GuidSection(3) + Section("A", "1") + Section("A", "2");
    AddEntity({kMajorDefinition, kGenericType, "T1", 1, damaged});
    AddEntity({kMajorDefinition, kGenericType, "T2", 2, emptyBody});
    AddEntity({kMajorDefinition, kGenericType, "T3", 3, twice});
    WriteEncyclopedia();

    RunVerify(0);

    // The same damage as in the repair test, but a check-only run names the fault itself instead
    // of saying that the structure was mended.
    EXPECT_EQ(
        CountLines("    " + Numbered(kMsgErrorLine, kMsgMemoFault) +
                   " 1 T1 Definition Generic Definition " + Numbered(kMsgMemoNoLineAfterName)),
        1);
    // This text speaks of mending even in a check-only run, so it does not prove a write. The
    // missing "repaired" lines and the stored memos below do that.
    EXPECT_EQ(
        CountLines("    " + Numbered(kMsgErrorLine, kMsgMemoFault) +
                   " 2 T2 Definition Generic Definition " + Numbered(kMsgMemoStructureMended)),
        1);
    EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine, kMsgMemoFault) +
                         " 3 T3 Definition Generic Definition " + Numbered(kMsgMemoOneDuplicate)),
              1);
    EXPECT_EQ(CountLines("        " + Numbered(kMsgMemoRepaired)), 0);
    // Compared with the damaged texts byte for byte, so even a harmless tidying of the memo would
    // be noticed.
    EXPECT_EQ(StoredMemo(1), damaged);
    EXPECT_EQ(StoredMemo(2), emptyBody);
    EXPECT_EQ(StoredMemo(3), twice);
}

TEST_F(ContentVerifyRunTest, GuidsAreComparedAcrossEntitiesOfAPass) {
    // A and B share one GUID on purpose, and C has none.
    AddEntity({kMajorDefinition, kGenericType, "A", 1, GuidSection(7)});
    AddEntity({kMajorDefinition, kGenericType, "B", 2, GuidSection(7)});
    AddEntity({kMajorDefinition, kGenericType, "C", 3, Section("Description", "d")});
    WriteEncyclopedia();

    // One error for B and one for C. A is not charged, since its GUID was new when the pass came
    // to it.
    EXPECT_EQ(RunVerify(0), 2);

    // The later entity carries the error, and the number after its type is the entity that had the
    // GUID first: 2 is reported, 1 is named.
    EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine, kMsgSharedGuid) +
                         " 2 <B> (Definition, Generic Definition) 1 "
                         "6b29fc40-ca47-1067-b31d-00dd01060007"),
              1);
    EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine, kMsgMissingGuid) +
                         " 3 <C> (Definition, Generic Definition)"),
              1);
}

// Process 1 is linked to role 2 by a relationship, but its memo has no "Performed By" section, so
// the missing name can be found through the relationship. Both tests ask for repair with up to
// three passes; what differs between them is the debug flag.
class ReferenceRepairRunTest : public ContentVerifyRunTest {
protected:
    void SetUp() override {
        ContentVerifyRunTest::SetUp();
        SetSetting("RepairPasses", "3");
        AddEntity({kMajorDefinition, kProcessType, "P", 1, GuidSection(1)});
        AddEntity({kMajorDefinition, kRoleType, "Boss", 2, GuidSection(2)});
        AddRelationship(1, 2, kPerformedBy);
        WriteEncyclopedia();
    }
};

TEST_F(ReferenceRepairRunTest, WithTheDebugFlagTheReferenceIsFilledAndThePassAfterIsClean) {
    SetDebugFlags("0x100");

    EXPECT_EQ(RunVerify(1), 0);

    // One error over both passes: the second pass reads the filled reference and has nothing to
    // report.
    EXPECT_EQ(CountErrors(kMsgEmptyReference), 1);
    EXPECT_EQ(CountLines("        " + Numbered(kMsgReferenceFound) + " 1 Performed By 2 Boss"), 1);
    EXPECT_EQ(CountLines("        " + Numbered(kMsgReferenceRepaired) + " 1 Performed By"), 1);
    EXPECT_EQ(CountLines("        " + Numbered(kMsgReferencesWritten) + " 1"), 1);
    EXPECT_EQ(CountLines(Numbered(kMsgPassHeader)), 2);
    // The attribute was absent, so its section is added at the end of the memo, behind the GUID.
    EXPECT_EQ(StoredMemo(1), GuidSection(1) + Section("Performed By", "Boss"));
}

// The pass changes nothing, so no further pass runs.
TEST_F(ReferenceRepairRunTest, WithoutTheDebugFlagThePassReportsIt) {
    EXPECT_EQ(RunVerify(1), 1);

    EXPECT_EQ(CountLines(Numbered(kMsgPassHeader)), 1);
    EXPECT_EQ(CountLines(Numbered(kMsgRepairChangedNothing) + " 1"), 1);
    EXPECT_EQ(CountErrors(kMsgEmptyReference), 1);
    // The related entity is looked up and named even when the repair itself is not allowed, so the
    // report still tells what belongs in the attribute.
    EXPECT_EQ(CountLines("        " + Numbered(kMsgReferenceFound) + " 1 Performed By 2 Boss"), 1);
    EXPECT_EQ(CountLines("        " + Numbered(kMsgReferenceRepaired)), 0);
    EXPECT_EQ(StoredMemo(1), GuidSection(1));
}

TEST_F(ContentVerifyRunTest, DuplicateKeysAreListedPerGroupAndAtTheEnd) {
    // Duplicate keys are warnings, not errors, and with warnings off they would not be listed.
    SetSetting("Warnings", "Y");
    int guid = 1;
    // The parent is "Orders" for each column, so the name alone decides whether two keys are
    // equal. The counter is captured by reference and goes up with each call, which gives the six
    // columns the GUIDs 1 to 6 and keeps shared-GUID errors out of the report.
    auto column = [&](DdId ddId, const char* name) {
        AddEntity({kMajorDefinition, kColumnType, name, ddId,
                   Section("Parent Name", "Orders") + Section("Domain", "") +
                       GuidSection(guid++)});
    };
    column(1, "Amount");
    column(2, "Amount");
    column(3, "Amount");
    column(4, "Price");
    // "Zed" is the last name, so no further name follows to close its group. Its warning shows
    // that the group still open at the end is listed too.
    column(5, "Zed");
    column(6, "Zed");
    WriteEncyclopedia();

    RunVerify(0);

    // "Amount" and "Zed" get a heading. "Price" occurs once and gets none.
    EXPECT_EQ(CountWarnings(kMsgDuplicateKeyHeading), 2);
    EXPECT_EQ(CountLines("    " + Numbered(kMsgWarningLine) +
                         "     Name                           \"Amount\""),
              1);
    EXPECT_EQ(CountLines("    " + Numbered(kMsgWarningLine) +
                         "     Name                           \"Zed\""),
              1);
    // Three entries for "Amount" and two for "Zed".
    EXPECT_EQ(CountWarnings(kMsgDuplicateKeyEntry), 5);
    // The columns have an empty Domain, which is allowed, and a filled Parent Name, so neither
    // check may add an error.
    EXPECT_EQ(CountErrors(kMsgEmptyReference), 0);
    EXPECT_EQ(CountErrors(kMsgParentNameMissing), 0);
}

}  // namespace
}  // namespace verifytest
