// The relationship phase: every record read once, faulty ones reported and, under switch 5,
// deleted record by record after the reading.
#include <string>

#include "tests/checks/relationship_fixture.h"
#include "tests/numbered_message.h"
#include "verify/relationships/verify_relationships.h"

namespace verifytest {
namespace {

using kivohost::RawRelationship;

// Each test writes a store, runs the phase over it and then judges two results: the lines the
// phase reported and, where deletion matters, the records still live in the store.
class RelationshipPhaseTest : public StoreChecksFixture {
protected:
    // Definitions 1 and 2, tied by a sound relationship of type 4, within counter 1000.
    void WriteTwoDefinitions() {
        AddEntity({kMajorDefinition, kDefinitionType, "A", 1});
        AddEntity({kMajorDefinition, kDefinitionType, "B", 2});
        // One call leaves two records, one for each direction: 1 to 2 of type 4 and 2 to 1 of type
        // 5. The counts and live records expected below start from these two.
        AddRelationship(1, 2, 4);
        WriteEncyclopedia();
    }

    void RunPhase(bool deleteFaulty) {
        // PrepareRun must come first, as it starts the pass that the next line dereferences. With
        // an empty list every repair switch stays off and faults are reported without being
        // deleted.
        PrepareRun(deleteFaulty ? std::vector<int>{kRepairDeleteFaultyRel} : std::vector<int>{});
        VerifyRelationships(*pass_, StorePath());
    }
};

TEST_F(RelationshipPhaseTest, SoundStoreReportsOnlyTheCount) {
    WriteTwoDefinitions();

    RunPhase(true);

    EXPECT_EQ(CountLines(Numbered(kMsgRelationshipsHeading)), 1);
    EXPECT_EQ(CountLines(Numbered(kMsgRelStoreOpened) + " "), 1);
    // Both directions of the one relationship are counted, hence 2.
    EXPECT_EQ(CountLines(Numbered(kMsgRelCount) + " 2"), 1);
    // The deletion switch is on in this test, so the absence of error and deletion lines shows
    // that sound records are left alone even when repair is allowed.
    EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine)), 0);
    EXPECT_EQ(CountLines("        " + Numbered(kMsgRelDeleting)), 0);
}

TEST_F(RelationshipPhaseTest, InvalidTypeIsDeletedOnlyUnderTheSwitch) {
    for (const bool deleteFaulty : {false, true}) {
        SCOPED_TRACE(deleteFaulty);
        // Entities, captured lines and folder are all renewed for each round. Without this the
        // second round would count the lines of the first, or meet the records it had written.
        ResetEntities();
        lines_.clear();
        folder_ = workFolder_ + (deleteFaulty ? "/deleting" : "/reporting");
        WriteTwoDefinitions();
        // Both ends exist, so the type 195 is the one fault of this record.
        WriteRawRelationships({{1, 2, 195, false}});

        RunPhase(deleteFaulty);
        pass_.reset();

        EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine, kMsgRelTypeInvalid) + " 195"), 1);
        // The faulty record is counted with the two sound ones, with or without the switch: 2 + 1
        // = 3.
        EXPECT_EQ(CountLines(Numbered(kMsgRelCount) + " 3"), 1);
        const std::vector<RelRecord> sound{{1, 2, 4}, {2, 1, 5}};
        if (deleteFaulty) {
            // The space that closes the expected text keeps 195 from matching as the start of a
            // longer number.
            EXPECT_EQ(CountLines("        " + Numbered(kMsgRelQueued) + " 1 2 195 "), 1);
            EXPECT_EQ(CountLines("        " + Numbered(kMsgRelDeleting) + " 1"), 1);
            EXPECT_EQ(CountLines("        " + Numbered(kMsgRelDeleted) + " 1 2 195 "), 1);
            EXPECT_EQ(LiveRecords(), sound);
        } else {
            EXPECT_EQ(CountLines("        " + Numbered(kMsgRelQueued)), 0);
            // Reporting alone changes nothing in the store: the two sound records and the faulty
            // one are all still live.
            EXPECT_EQ(LiveRecords().size(), 3u);
        }
    }
}

// The store deletes one record per call; a deletion of "any type" could take the sound
// relationship between the same ends and leave the faulty one.
TEST_F(RelationshipPhaseTest, DeletionTakesExactlyTheFaultyRecord) {
    AddEntity({kMajorDefinition, kDefinitionType, "A", 1});
    AddEntity({kMajorDefinition, kDefinitionType, "B", 2});
    WriteEncyclopedia();
    // The sound records come first, where a deletion of any type would find them.
    WriteRawRelationships({{1, 2, 4, false}, {2, 1, 5, false}, {1, 2, 196, false},
                           {2, 1, 197, false}});

    RunPhase(true);

    // Types 196 and 197 are the faulty ones, one in each direction, so two deletions are due. The
    // live records checked below prove that they took these two and not the sound pair written
    // before them.
    EXPECT_EQ(CountLines("        " + Numbered(kMsgRelDeleted)), 2);
    EXPECT_EQ(CountErrors(kMsgRelNotDeleted), 0);
    EXPECT_EQ(LiveRecords(), (std::vector<RelRecord>{{1, 2, 4}, {2, 1, 5}}));
}

TEST_F(RelationshipPhaseTest, BothEndsMissingIsReportedTwiceAndQueuedOnce) {
    WriteTwoDefinitions();
    // Neither 50 nor 60 is an entity, while type 4 itself is valid, so the fault lies in the ends
    // alone.
    WriteRawRelationships({{50, 60, 4, false}});

    RunPhase(true);

    EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine, kMsgRelFromEndMissing) +
                         " 50 60 4 symbol contains symbol"),
              1);
    // The line for the to end names that end first, so the same record appears as 60 50 here and
    // as 50 60 in the line above.
    EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine, kMsgRelToEndMissing) +
                         " 60 50 4 symbol contains symbol"),
              1);
    // Two errors on one record must still queue it once; a second entry would ask the store to
    // delete a record that is already gone.
    EXPECT_EQ(CountLines("        " + Numbered(kMsgRelQueued) + " 50 60 4 "), 1);
    EXPECT_EQ(CountLines("        " + Numbered(kMsgRelDeleted) + " 50 60 4 "), 1);
    EXPECT_EQ(LiveRecords().size(), 2u);
}

TEST_F(RelationshipPhaseTest, FromEndOutOfRangeLeavesTheToEndUntested) {
    // Both entities exist, but their ids lie above the counter of 1000. That separates the range
    // test from the test for missing ends, which must stay silent here.
    AddEntity({kMajorDefinition, kDefinitionType, "High", 5000});
    AddEntity({kMajorDefinition, kDefinitionType, "Higher", 6000});
    WriteEncyclopedia();
    WriteRawRelationships({{5000, 6000, 4, false}});

    RunPhase(false);

    EXPECT_EQ(CountErrors(kMsgRelIdRange), 1);
    const std::string line = FirstLine("    " + Numbered(kMsgErrorLine, kMsgRelIdRange));
    EXPECT_NE(line.find(Numbered(kMsgIdAboveCounter) + " 5000 1000"), std::string::npos) << line;
    // The to end, 6000, is out of range as well. Its absence from the line shows that the check
    // stops at the first end that fails.
    EXPECT_EQ(line.find("6000 1000"), std::string::npos) << line;
    EXPECT_EQ(CountErrors(kMsgRelFromEndMissing) + CountErrors(kMsgRelToEndMissing), 0);
}

TEST_F(RelationshipPhaseTest, ToEndOutOfRangeIsReportedAfterTheFromEndPassed) {
    AddEntity({kMajorDefinition, kDefinitionType, "A", 1});
    AddEntity({kMajorDefinition, kDefinitionType, "Higher", 6000});
    WriteEncyclopedia();
    WriteRawRelationships({{1, 6000, 4, false}, {6000, 1, 5, false}});

    RunPhase(false);

    // Each direction gives one error: 1 to 6000 fails at its to end, 6000 to 1 at its from end.
    // The line examined next is that of the first record.
    EXPECT_EQ(CountErrors(kMsgRelIdRange), 2);
    const std::string line =
        FirstLine("    " + Numbered(kMsgErrorLine, kMsgRelIdRange) + " 1 6000 4 ");
    EXPECT_NE(line.find(Numbered(kMsgIdAboveCounter) + " 6000 1000"), std::string::npos) << line;
    // End 1 passed the range test, so the line must not name it as above the counter.
    EXPECT_EQ(line.find(Numbered(kMsgIdAboveCounter) + " 1 "), std::string::npos) << line;
}

TEST_F(RelationshipPhaseTest, DeletedMarkedRecordsArePassedOver) {
    WriteTwoDefinitions();
    // The first record has an invalid type and the second has ends that don't exist. Either would
    // be an error if it were live, so silence shows that the mark is looked at before the faults.
    WriteRawRelationships({{1, 2, 195, true}, {70, 80, 6, true}});

    RunPhase(true);

    // Records marked deleted are left out of the count too; otherwise it would be 4.
    EXPECT_EQ(CountLines(Numbered(kMsgRelCount) + " 2"), 1);
    EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine)), 0);
    EXPECT_EQ(CountLines("        " + Numbered(kMsgRelDeleting)), 0);
}

// Type 0 tells the store "any type". Records of type 0 are faulty only through their ends,
// which every record between the same ends shares: all of them go, none is missed.
TEST_F(RelationshipPhaseTest, RecordsOfTypeZeroBetweenFaultyEndsAllGo) {
    WriteTwoDefinitions();
    // End 90 is missing, which makes all three records faulty. A deletion for type 0 may take the
    // record of type 4, but three deletions still remove three records, whatever the order.
    WriteRawRelationships({{1, 90, 0, false}, {1, 90, 4, false}, {1, 90, 0, false}});

    RunPhase(true);

    EXPECT_EQ(CountLines("        " + Numbered(kMsgRelDeleting) + " 3"), 1);
    EXPECT_EQ(CountLines("        " + Numbered(kMsgRelDeleted)), 3);
    // No deletion may come up empty, even if an earlier one took the record it was queued for.
    EXPECT_EQ(CountErrors(kMsgRelNotDeleted), 0);
    EXPECT_EQ(LiveRecords(), (std::vector<RelRecord>{{1, 2, 4}, {2, 1, 5}}));
}

TEST_F(RelationshipPhaseTest, UnopenableStoreEndsThePhase) {
    WriteTwoDefinitions();
    PrepareRun({kRepairDeleteFaultyRel});

    // The pass is prepared as usual and the path alone is wrong, so the error can come from
    // nothing but the opening.
    VerifyRelationships(*pass_, (folder_ + "-absent").c_str());

    EXPECT_EQ(CountErrors(kMsgRelStoreNotOpened), 1);
    // The count line is missing because the phase ends before any record is read.
    EXPECT_EQ(CountLines(Numbered(kMsgRelCount)), 0);
}

// A whole repair run: the faulty records go in the first pass, the next pass finds none.
TEST_F(RelationshipPhaseTest, RepairRunLeavesACleanStore) {
    WriteTwoDefinitions();
    // One record is faulty through its type, the other through its to end, 77, so the repair run
    // has both kinds to remove.
    WriteRawRelationships({{1, 2, 195, false}, {1, 77, 4, false}});

    RunVerify(1);
    // Dropping the lines of the repair run lets the checks below judge the second run alone.
    lines_.clear();
    RunVerify(0);

    const int faults[] = {kMsgRelTypeInvalid, kMsgRelFromEndMissing, kMsgRelToEndMissing,
                          kMsgRelIdRange, kMsgRelNotDeleted};
    for (const int message : faults) {
        EXPECT_EQ(CountErrors(message), 0) << message;
    }
    EXPECT_EQ(LiveRecords(), (std::vector<RelRecord>{{1, 2, 4}, {2, 1, 5}}));
}

}  // namespace
}  // namespace verifytest
