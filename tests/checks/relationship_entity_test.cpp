// The per-entity relationship check: one forward and one reverse record per relationship,
// rewritten to exactly one under switch 2; and FindRelatedEntity.
#include <sqlite3.h>

#include <cstring>
#include <string>

#include "tests/checks/relationship_fixture.h"
#include "tests/numbered_message.h"
#include "verify/relationships/entity_relationships.h"
#include "verify/relationships/find_related_entity.h"

namespace verifytest {
namespace {

using kivohost::RawRelationship;

class EntityRelationshipTest : public StoreChecksFixture {
protected:
    // The records go in raw after the encyclopedia is written, so that missing, doubled or wrongly
    // typed ones are stored exactly as given.
    void WriteDefinitions(const std::vector<RawRelationship>& records) {
        AddEntity({kMajorDefinition, kDefinitionType, "A", 1});
        AddEntity({kMajorDefinition, kDefinitionType, "B", 2});
        WriteEncyclopedia();
        WriteRawRelationships(records);
    }

    void CheckEntity(DdId ddId) {
        // The collection runs first, as an argument: it fills the arrays in
        // pass_->entityRelations, and its count tells the check how many entries to visit.
        CheckEntityRelationships(*pass_, ddId, CollectEntityRelationships(*pass_, ddId));
    }
};

struct RecordCase {
    const char* name;
    std::vector<RawRelationship> records;
    std::vector<std::string> errors;        // line prefixes, each expected once
    std::vector<RelRecord> repaired;        // the live records after the repair
};

// A record is {from, to, type}, and the reverse of an even type is the next odd one: {1, 2, 4}
// needs {2, 1, 5}. The first number in a "missing" or "repeated" line is how many were found, so
// "0 2 1 5" means no such record. In the case of 6 recorded as 6, {2, 1, 6} does not serve as the
// reverse of {1, 2, 6}; the missing {2, 1, 7} is added and {2, 1, 6} stays.
const RecordCase kRecordCases[] = {
    {"sound pair 4/5", {{1, 2, 4}, {2, 1, 5}}, {}, {{1, 2, 4}, {2, 1, 5}}},
    {"sound pair 6/7", {{1, 2, 6}, {2, 1, 7}}, {}, {{1, 2, 6}, {2, 1, 7}}},
    {"sound pair 0/1", {{1, 2, 0}, {2, 1, 1}}, {}, {{1, 2, 0}, {2, 1, 1}}},
    {"reverse missing",
     {{1, 2, 4}},
     {"    " + Numbered(kMsgErrorLine, kMsgReverseRelMissing) +
          " 0 2 1 5 symbol lies inside symbol",
      "    " + Numbered(kMsgErrorLine, kMsgReverseRelRewriting) +
          " 2 1 5 symbol lies inside symbol"},
     {{1, 2, 4}, {2, 1, 5}}},
    {"reverse of 6 recorded as 6",
     {{1, 2, 6}, {2, 1, 6}},
     {"    " + Numbered(kMsgErrorLine, kMsgReverseRelMissing) + " 0 2 1 7 ",
      "    " + Numbered(kMsgErrorLine, kMsgReverseRelRewriting) + " 2 1 7 "},
     {{1, 2, 6}, {2, 1, 6}, {2, 1, 7}}},
    {"forward doubled",
     {{1, 2, 4}, {1, 2, 4}, {2, 1, 5}},
     {"    " + Numbered(kMsgErrorLine, kMsgForwardRelRepeated) + " 2 1 2 4 symbol contains symbol",
      "    " + Numbered(kMsgErrorLine, kMsgForwardRelRewriting) + " 1 2 4 symbol contains symbol"},
     {{1, 2, 4}, {2, 1, 5}}},
    {"reverse doubled",
     {{1, 2, 0}, {2, 1, 1}, {2, 1, 1}},
     {"    " + Numbered(kMsgErrorLine, kMsgReverseRelRepeated) + " 2 2 1 1 ",
      "    " + Numbered(kMsgErrorLine, kMsgReverseRelRewriting) + " 2 1 1 "},
     {{1, 2, 0}, {2, 1, 1}}},
};

TEST_F(EntityRelationshipTest, RecordCountsAreReportedAndRepaired) {
    for (const RecordCase& c : kRecordCases) {
        SCOPED_TRACE(c.name);
        // WriteDefinitions adds entities 1 and 2 again for each case, so those of the case before
        // have to go first.
        ResetEntities();
        lines_.clear();
        // The distance from the start of the table is the index of the case, which gives each one
        // a folder and store of its own.
        folder_ = workFolder_ + "/" + std::to_string(&c - kRecordCases);
        WriteDefinitions(c.records);
        OpenForChecks({kRepairHalfRelationship});

        CheckEntity(1);

        for (const std::string& error : c.errors) EXPECT_EQ(CountLines(error), 1) << error;
        // Together with the loop above this leaves no room for an error that is not in the table.
        // A doubled record is collected twice, but the first visit mends it and the second finds
        // one record, so each fault is reported once.
        EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine)), static_cast<int>(c.errors.size()));
        // Closed before the records are read back, then opened again for the second check.
        CloseStore();
        EXPECT_EQ(LiveRecords(), c.repaired);

        // Checked again, the entity is sound.
        lines_.clear();
        ASSERT_EQ(Open_dB3_Databases(StorePath(), 0, 0, 0), 0);
        CheckEntity(1);
        Close_dB3_Databases(0);
        EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine)), 0);
        // Ends the pass of this case before the next one opens its own store.
        pass_.reset();
    }
}

TEST_F(EntityRelationshipTest, WithoutTheSwitchNothingIsWritten) {
    WriteDefinitions({{1, 2, 4}, {1, 2, 4}});
    OpenForChecks();

    CheckEntity(1);

    // The doubled record is listed twice, and nothing mends it between the two visits.
    EXPECT_EQ(CountErrors(kMsgForwardRelRepeated), 2);
    EXPECT_EQ(CountErrors(kMsgReverseRelMissing), 2);
    EXPECT_EQ(CountErrors(kMsgForwardRelRewriting) + CountErrors(kMsgReverseRelRewriting), 0);
    CloseStore();
    EXPECT_EQ(LiveRecords(), (std::vector<RelRecord>{{1, 2, 4}, {1, 2, 4}}));
}

// A store that refuses to add records: the rewrite must leave every record in place rather
// than delete the surplus and then fail to add the replacement.
TEST_F(EntityRelationshipTest, FailedAddLeavesTheRecordsInPlace) {
    // Both directions need a rewrite: the forward record is doubled, and the reverse {2, 1, 5} is
    // missing, since type 6 does not match.
    WriteDefinitions({{1, 2, 4}, {1, 2, 4}, {2, 1, 6}});
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder_ + "/" + kivohost::kDirectoryDatabaseName).c_str(), &db),
              SQLITE_OK);
    // The trigger refuses inserts but not deletes, so a rewrite that deleted first would lose
    // records here. It is set up after the records are written, or it would have refused those as
    // well.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse BEFORE INSERT ON relationship"
                           " BEGIN SELECT RAISE(ABORT, 'refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    OpenForChecks({kRepairHalfRelationship});

    CheckEntity(1);

    // Nothing could be mended, so both visits of the doubled record try again and each failure is
    // reported twice.
    EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine, kMsgForwardRelNotAdded) + " 1 2 4 "), 2);
    EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine, kMsgReverseRelNotAdded) + " 2 1 5 "), 2);
    CloseStore();
    EXPECT_EQ(LiveRecords(), (std::vector<RelRecord>{{1, 2, 4}, {1, 2, 4}, {2, 1, 6}}));
}

TEST_F(EntityRelationshipTest, CollectsInAscendingOrderOfTheOtherEnd) {
    AddEntity({kMajorDefinition, kDefinitionType, "A", 1});
    WriteEncyclopedia();
    // Written out of order on purpose. {2, 1, 4} starts at entity 2 and is not collected for
    // entity 1, which leaves three.
    WriteRawRelationships({{1, 9, 4}, {1, 3, 6}, {1, 5, 0}, {2, 1, 4}});
    OpenForChecks();

    ASSERT_EQ(CollectEntityRelationships(*pass_, 1), 3);

    // otherEnd and relType are parallel arrays sorted together: the ends come as 3, 5, 9, and
    // index 0 holds end 3 with its own type 6.
    const EntityRelations& relations = *pass_->entityRelations;
    EXPECT_EQ(relations.otherEnd[0], 3u);
    EXPECT_EQ(relations.relType[0], 6);
    EXPECT_EQ(relations.otherEnd[2], 9u);
    // Other end and type must both match: 9 with type 4 is there once, 9 with type 6 is not, and
    // there is no record to 4.
    EXPECT_EQ(CountRelationships(*pass_, 1, 9, 4), 1);
    EXPECT_EQ(CountRelationships(*pass_, 1, 9, 6), 0);
    EXPECT_EQ(CountRelationships(*pass_, 1, 4, 6), 0);
}

// Types from 194 on have no entry in the relationship-type mask: they are neither counted
// nor rewritten here (the relationship phase reports them).
TEST_F(EntityRelationshipTest, TypesBeyondTheMaskArePassedOver) {
    WriteDefinitions({{1, 2, 4}, {2, 1, 5}});
    OpenForChecks({kRepairHalfRelationship});
    // The arrays are filled by hand instead of being collected, so that types outside the mask
    // reach the check. 194 is the first one beyond it and 0xFFFF the largest 16-bit value. The 2
    // passed below is the number of entries set here.
    EntityRelations& relations = *pass_->entityRelations;
    relations.otherEnd[0] = 2;
    relations.relType[0] = 194;
    relations.otherEnd[1] = 2;
    relations.relType[1] = 0xFFFF;

    EXPECT_EQ(CheckEntityRelationships(*pass_, 1, 2), 0);

    // -1 says that the type cannot be counted, which is different from 0, no such record.
    EXPECT_EQ(CountRelationships(*pass_, 1, 2, 194), -1);
    EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine)), 0);
    CloseStore();
    EXPECT_EQ(LiveRecords().size(), 2u);
}

TEST_F(EntityRelationshipTest, RelationshipToAMissingEntityIsReported) {
    // Entity 77 was not added. The check looks for the record {77, 1, 5} and reports it missing
    // just as it would between two existing entities.
    WriteDefinitions({{1, 77, 4}});
    OpenForChecks();

    CheckEntity(1);

    EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine, kMsgReverseRelMissing) + " 0 77 1 5 "),
              1);
}

// A whole repair run adds the missing reverse record; the next verification finds the
// relationship sound.
TEST_F(EntityRelationshipTest, RepairRunAddsTheReverseAndTheNextPassIsClean) {
    // Two faults in one store: type 4 has no reverse record, and type 6 has its forward record
    // twice beside a sound reverse.
    WriteDefinitions({{1, 2, 4}, {1, 2, 6}, {1, 2, 6}, {2, 1, 7}});

    RunVerify(1);

    EXPECT_EQ(CountErrors(kMsgReverseRelMissing), 1);
    EXPECT_EQ(CountErrors(kMsgReverseRelRewriting), 1);
    EXPECT_EQ(CountErrors(kMsgForwardRelRepeated), 1);
    // {2, 1, 5} was added and one of the two {1, 2, 6} is gone, so both pairs are now complete.
    EXPECT_EQ(LiveRecords(), (std::vector<RelRecord>{{1, 2, 4}, {1, 2, 6}, {2, 1, 5}, {2, 1, 7}}));
    lines_.clear();
    RunVerify(0);
    // Only the faults of relationship records are looked for; other messages of the second run do
    // not matter here.
    const int recordFaults[] = {kMsgForwardRelMissing,   kMsgForwardRelRepeated,
                                kMsgForwardRelRewriting, kMsgForwardRelNotAdded,
                                kMsgReverseRelMissing,   kMsgReverseRelRepeated,
                                kMsgReverseRelRewriting, kMsgReverseRelNotAdded};
    for (const int message : recordFaults) {
        EXPECT_EQ(CountErrors(message), 0) << message;
    }
}

class FindRelatedEntityTest : public StoreChecksFixture {};

TEST_F(FindRelatedEntityTest, FirstEntityOfTheTypeAlongTheRelationship) {
    constexpr int kStoreType = 22;
    constexpr int kKeptIn = 44;
    AddEntity({kMajorDefinition, kDefinitionType, "Orders", 1});
    AddEntity({kMajorDefinition, kDefinitionType, "Other table", 3});
    AddEntity({kMajorDefinition, kStoreType, "Warehouse", 5});
    AddEntity({kMajorDefinition, kStoreType, "Archive", 7});
    WriteEncyclopedia();
    // A missing entity (2) and one of another type (3) come first.
    WriteRawRelationships({{1, 2, kKeptIn}, {1, 3, kKeptIn}, {1, 7, kKeptIn}, {1, 5, kKeptIn},
                           {1, 4, kKeptIn + 2}});
    OpenForChecks();

    struct Case {
        int relType;
        int minorType;
        int found;
        const char* name;
        DdId ddId;
    };
    // For the store type, 2 is missing and 3 has another type, so 5 is the first match. It wins
    // over 7 although 7 was written earlier, because the other ends are taken in ascending order.
    // Asked for the table type, the same relationship gives 3. The remaining rows find nothing: no
    // entity of type 21, no record of type 45, and 195 lies beyond the mask.
    const Case cases[] = {
        {kKeptIn, kStoreType, 1, "Warehouse", 5},
        {kKeptIn, kDefinitionType, 1, "Other table", 3},
        {kKeptIn, 21, 0, "", 0},
        {kKeptIn + 1, kStoreType, 0, "", 0},
        {195, kStoreType, 0, "", 0},
    };
    for (const Case& c : cases) {
        // Puts both types into one number for the failure message: 44 and 22 give 44022.
        SCOPED_TRACE(c.relType * 1000 + c.minorType);
        // One character more than the longest name, for the terminator. The empty name and the 0
        // are also what must be there after a search without a result.
        char name[kEntityNameMax + 1] = "";
        DdId ddId = 0;
        EXPECT_EQ(
            FindRelatedEntity(*pass_, 1, kMajorDefinition, c.minorType, c.relType, name, &ddId),
            c.found);
        EXPECT_STREQ(name, c.name);
        EXPECT_EQ(ddId, c.ddId);
    }
}

}  // namespace
}  // namespace verifytest
