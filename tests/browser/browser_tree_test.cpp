// The host's repository browser on a small encyclopedia: what each level shows as nodes are
// expanded and collapsed, and what a refresh brings in and keeps.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_store.h"
#include "host/store/encyclopedia.h"
#include "tests/verify/verify_fixture.h"

namespace verifytest {
namespace {

// Each test starts from a store on disk and a tree that has read it. Tests then expand nodes by
// level and 1-based position and compare how many nodes each level shows.
class BrowserTreeTest : public VerifyFixture {
protected:
    void SetUp() override {
        VerifyFixture::SetUp();
        // Two diagram types, one symbol type, one definition type.
        AddEntity({kMajorDiagram, kDiagramType, "Orders", 101});
        AddEntity({kMajorDiagram, kDiagramType, "Stock", 102});
        AddEntity({kMajorDiagram, kOtherDiagramType, "Flow", 103});
        // Both symbols belong to diagram 101, so Orders is the diagram with two children at level
        // 4.
        AddSymbolOn(201, "Order box", {101});
        AddSymbolOn(202, "Stock box", {101});
        AddEntity({kMajorDefinition, kDefinitionType, "Customer", 301});
        // The store must be written before the refresh, because the tree takes its content from
        // disk at that moment and does not follow later writes.
        WriteEncyclopedia();
        Slct4Refresh();
    }
    // Asks one level more than the tree has, so that a node wrongly shown below level 4 would be
    // noticed.
    std::vector<int> Counts() {
        return {Slct4NodeCountAtLevel(1), Slct4NodeCountAtLevel(2), Slct4NodeCountAtLevel(3),
                Slct4NodeCountAtLevel(4), Slct4NodeCountAtLevel(5)};
    }
};

TEST_F(BrowserTreeTest, EachLevelShowsTheChildrenOfWhatIsExpandedAbove) {
    EXPECT_EQ(Counts(), (std::vector<int>{3, 0, 0, 0, 0})) << "the three classes";
    Slct4OpenCloseNode(1, 1, 1);  // diagrams
    EXPECT_EQ(Counts(), (std::vector<int>{3, 2, 0, 0, 0})) << "two diagram types";
    Slct4OpenCloseNode(1, 3, 1);  // definitions
    // Level 2 now holds the children of both expanded classes: two diagram types and one
    // definition type.
    EXPECT_EQ(Slct4NodeCountAtLevel(2), 3);
    Slct4OpenCloseNode(2, 1, 1);  // diagram type 4
    EXPECT_EQ(Slct4NodeCountAtLevel(3), 2) << "Orders and Stock";
    // Positions run through the whole level, not through one parent: the diagram types take 1 and
    // 2, so the definition type is node 3.
    Slct4OpenCloseNode(2, 3, 1);  // definition type 15
    EXPECT_EQ(Slct4NodeCountAtLevel(3), 3);
    Slct4OpenCloseNode(3, 1, 1);  // Orders
    EXPECT_EQ(Slct4NodeCountAtLevel(4), 2) << "its two symbols";
    Slct4OpenCloseNode(4, 1, 1);
    EXPECT_EQ(Slct4NodeCountAtLevel(5), 0) << "nothing deeper than level 4";

    // Collapsing hides the nodes below but does not forget their state. What remains is one
    // definition type and Customer; opening the class again restores 3, 3 and 2 without expanding
    // anything below it.
    Slct4OpenCloseNode(1, 1, 0);  // collapse diagrams
    EXPECT_EQ(Counts(), (std::vector<int>{3, 1, 1, 0, 0})) << "only the definitions' nodes";
    Slct4OpenCloseNode(1, 1, 1);
    EXPECT_EQ(Counts(), (std::vector<int>{3, 3, 3, 2, 0})) << "what was open below comes back";
    // Level 3 shows 3 nodes, so there is no ninth, and levels start at 1. Neither call may change
    // a count.
    Slct4OpenCloseNode(3, 9, 1);  // not shown: passed over
    Slct4OpenCloseNode(0, 1, 1);
    EXPECT_EQ(Counts(), (std::vector<int>{3, 3, 3, 2, 0}));
}

TEST_F(BrowserTreeTest, RefreshReadsNewEntitiesAndKeepsWhatIsExpanded) {
    Slct4OpenCloseNode(1, 1, 1);
    Slct4OpenCloseNode(2, 1, 1);
    ASSERT_EQ(Slct4NodeCountAtLevel(3), 2);
    {
        // The block ends the writer's life before the tree reads the store again.
        kivohost::EncyclopediaWriter writer;
        std::string error;
        ASSERT_TRUE(writer.Begin({false, folder_}, &error)) << error;
        EntityRecord record{};
        record.majorType = kMajorDiagram;
        // Both type fields get the diagram type, so the new diagram belongs under the node that is
        // already expanded.
        record.minorType = record.typeNumber = kDiagramType;
        std::strcpy(record.name, "Returns");
        record.ddId = 104;
        ASSERT_TRUE(writer.WriteEntity(record, 0, &error)) << error;
        ASSERT_TRUE(writer.Commit(&error)) << error;
    }
    EXPECT_EQ(Slct4NodeCountAtLevel(3), 2) << "the tree shows what it read";
    Slct4Refresh();
    EXPECT_EQ(Slct4NodeCountAtLevel(3), 3);

    // With the store file gone, the refresh has nothing to read and must keep the earlier tree,
    // not empty it.
    std::filesystem::remove(folder_ + "/kivo.db");
    Slct4Refresh();
    EXPECT_EQ(Slct4NodeCountAtLevel(3), 3) << "a store that cannot be read changes nothing";
}

TEST_F(BrowserTreeTest, AnEntitysRelationshipsAreThoseOfTheLastRefresh) {
    Slct4OpenCloseNode(1, 1, 1);
    Slct4OpenCloseNode(2, 1, 1);
    // Expanding Orders and counting level 4 makes the tree read the relationships before the store
    // changes; without that there would be no earlier reading to keep.
    Slct4OpenCloseNode(3, 1, 1);  // Orders
    ASSERT_EQ(Slct4NodeCountAtLevel(4), 2);
    {
        kivohost::EncyclopediaWriter writer;
        std::string error;
        // Symbol 202 was already placed on Orders in SetUp, so the third node comes from another
        // record for the same symbol: level 4 counts relationships, not distinct symbols. The
        // record to 301 carries the deleted mark and adds nothing.
        ASSERT_TRUE(writer.Begin({false, folder_}, &error)) << error;
        // A third symbol on Orders, and a record that is marked deleted, which shows nothing.
        for (const kivohost::RawRelationship& relationship :
             {kivohost::RawRelationship{101, 202, kRelDiagramToSymbol},
              kivohost::RawRelationship{101, 301, kRelDiagramToSymbol, true}}) {
            ASSERT_TRUE(writer.WriteRelationship(relationship, &error)) << error;
        }
        ASSERT_TRUE(writer.Commit(&error)) << error;
    }
    EXPECT_EQ(Slct4NodeCountAtLevel(4), 2) << "read once, kept until the next refresh";
    Slct4Refresh();
    EXPECT_EQ(Slct4NodeCountAtLevel(4), 3) << "the refresh reads them again";
}

}  // namespace
}  // namespace verifytest
