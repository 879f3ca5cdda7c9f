// A browser refreshed after changes to its encyclopedia, which reads only the entities the
// store's journal names, shows exactly what a browser that reads the encyclopedia whole shows:
// the same nodes in the same order at every level, relationships of expanded entities too.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "host/browser/browser_tree.h"
#include "host/store/encyclopedia.h"
#include "tests/verify/verify_fixture.h"

namespace verifytest {
namespace {

using kivohost::browser::BrowserTree;
using kivohost::browser::ContentRead;
using kivohost::browser::TreeNode;

// Writes to the encyclopedia in `folder`, as the cases' changes make them.
struct Writes {
    std::string folder;

    // Through the host's writer, in one transaction.
    void Write(const std::function<bool(kivohost::EncyclopediaWriter&, std::string*)>& what) const {
        kivohost::EncyclopediaWriter writer;
        std::string error;
        ASSERT_TRUE(writer.Begin({false, folder}, &error)) << error;
        ASSERT_TRUE(what(writer, &error)) << error;
        ASSERT_TRUE(writer.Commit(&error)) << error;
    }
    void Entity(int major, int type, const char* name, DdId ddId) const {
        Write([&](kivohost::EncyclopediaWriter& writer, std::string* error) {
            EntityRecord record{};
            record.majorType = static_cast<std::uint16_t>(major);
            record.minorType = static_cast<std::uint16_t>(type);
            record.typeNumber = type;
            std::strcpy(record.name, name);
            record.ddId = ddId;
            return writer.WriteEntity(record, 0, error);
        });
    }
    // On a connection of its own, as another program writing the database would.
    void Sql(const char* sql) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder + "/kivo.db").c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
};

struct ChangeCase {
    const char* name;
    std::function<void(const Writes&)> change;
    bool readWhole;  // the journal cannot say what changed
};

const ChangeCase kChangeCases[] = {
    {"NothingChanged", [](const Writes&) {}, false},
    {"EntityAdded",
     [](const Writes& w) { w.Entity(kMajorDiagram, kDiagramType, "Apples", 104); }, false},
    {"EntityAddedToANewType",
     [](const Writes& w) { w.Entity(kMajorDefinition, kDefinitionType + 1, "Item", 304); },
     false},
    {"EntityDeleted", [](const Writes& w) { w.Sql("DELETE FROM entity WHERE ddid = 102"); },
     false},
    {"RenamedSoThatItMoves",
     [](const Writes& w) { w.Entity(kMajorDiagram, kDiagramType, "Zebra", 101); }, false},
    {"RenamedToTheNameOfAnother",
     [](const Writes& w) { w.Entity(kMajorDefinition, kDefinitionType, "Customer", 303); },
     false},
    {"TypeChangedEmptyingItsType",
     [](const Writes& w) { w.Entity(kMajorDiagram, kDiagramType, "Flow", 103); }, false},
    {"OnlyItsMemoChanged",
     [](const Writes& w) {
         w.Write([](kivohost::EncyclopediaWriter& writer, std::string* error) {
             return writer.WriteMemo(301, "Who pays", error);
         });
     },
     false},
    {"RelationshipOfAnExpandedEntityAdded",
     [](const Writes& w) {
         w.Write([](kivohost::EncyclopediaWriter& writer, std::string* error) {
             return writer.WriteRelationship({101, 301, kRelDiagramToSymbol}, error);
         });
     },
     false},
    {"RelationshipOfAnExpandedEntityDeleted",
     [](const Writes& w) {
         w.Sql("DELETE FROM relationship WHERE from_end = 202 AND to_end = 101"
               " OR from_end = 101 AND to_end = 202");
     },
     false},
    // A first byte above 127, which the store orders after every letter.
    {"NameWrittenStraightIntoTheDatabase",
     [](const Writes& w) { w.Sql("UPDATE entity SET name = X'C3A974616765' WHERE ddid = 201"); },
     false},
    {"SeveralAtOnce",
     [](const Writes& w) {
         w.Sql("BEGIN; DELETE FROM entity WHERE ddid = 301;"
               " UPDATE entity SET name = X'' WHERE ddid = 302;"
               " INSERT INTO entity SELECT 305, major, typenum, X'43757374', memoref, record"
               " FROM entity WHERE ddid = 303; COMMIT");
     },
     false},
    {"JournalNoLongerReachesBack",
     [](const Writes& w) {
         w.Entity(kMajorSymbol, kSymbolType, "Aardvark box", 203);
         w.Sql("DELETE FROM change_journal WHERE seq < (SELECT MAX(seq) FROM change_journal)");
     },
     true},
    {"JournalDropped",
     [](const Writes& w) {
         w.Sql("DELETE FROM entity WHERE ddid = 201; DROP TABLE change_journal");
     },
     true},
};

void PrintTo(const ChangeCase& change, std::ostream* out) { *out << change.name; }

// Expands every node of every level, top down, so that two trees shown the same content
// have the same nodes open.
void OpenAll(BrowserTree& tree) {
    for (int level = 1; level <= kivohost::browser::kDeepestLevel; ++level) {
        for (int node = 1; node <= tree.NodeCount(level); ++node) tree.OpenClose(level, node, 1);
    }
}

std::string Describe(const std::vector<TreeNode>& nodes) {
    std::string text;
    for (const TreeNode& n : nodes) {
        text += " (" + std::to_string(n.major) + "," + std::to_string(n.type) + "," +
                std::to_string(n.ddId) + "," + std::to_string(n.parent) + ")";
    }
    return text;
}

class BrowserEncyclopedia : public VerifyFixture {
protected:
    void SetUp() override {
        VerifyFixture::SetUp();
        AddEntity({kMajorDiagram, kDiagramType, "Orders", 101});
        AddEntity({kMajorDiagram, kDiagramType, "Stock", 102});
        AddEntity({kMajorDiagram, kOtherDiagramType, "Flow", 103});
        AddSymbolOn(201, "Order box", {101});
        AddSymbolOn(202, "Stock box", {101, 102});
        AddEntity({kMajorDefinition, kDefinitionType, "Customer", 301, "Who buys"});
        AddEntity({kMajorDefinition, kDefinitionType, "Customer", 302});  // the same name
        AddEntity({kMajorDefinition, kDefinitionType, "Cust", 303});      // a prefix of it
        WriteEncyclopedia();
    }

    void ExpectShownAsFresh(BrowserTree& shown) {
        BrowserTree fresh;
        ASSERT_TRUE(fresh.Refresh());
        OpenAll(shown);
        OpenAll(fresh);
        for (int level = 1; level <= kivohost::browser::kDeepestLevel; ++level) {
            EXPECT_EQ(Describe(shown.NodesAt(level)), Describe(fresh.NodesAt(level)))
                << "level " << level;
        }
    }
};

class BrowserRefreshTest : public BrowserEncyclopedia,
                           public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(BrowserRefreshTest, ShowsWhatAWholeReadShows) {
    BrowserTree shown;
    ASSERT_TRUE(shown.Refresh());
    OpenAll(shown);  // relationships of every entity read before the change
    GetParam().change(Writes{folder_});

    ContentRead read;
    ASSERT_TRUE(kivohost::browser::ReadContent(shown.content(), &read));
    EXPECT_EQ(read.whole, GetParam().readWhole);
    ASSERT_TRUE(shown.Refresh());
    ExpectShownAsFresh(shown);
}

INSTANTIATE_TEST_SUITE_P(Changes, BrowserRefreshTest, ::testing::ValuesIn(kChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A copy of the database taken after the browser read its entities, put back after it read
// relationships that a later write changed: the copy's journal holds the position of the
// entities' read, but not the later one, and nothing in it names the write it lost.
TEST_F(BrowserEncyclopedia, AnOlderCopyPutBackUnderTheBrowserIsReadWhole) {
    const Writes writes{folder_};
    BrowserTree shown;
    ASSERT_TRUE(shown.Refresh());
    const std::string database = folder_ + "/kivo.db";
    const std::string copy = folder_ + "/../older-copy.db";
    std::filesystem::remove(copy);
    writes.Sql(("VACUUM INTO '" + copy + "'").c_str());
    writes.Write([](kivohost::EncyclopediaWriter& writer, std::string* error) {
        return writer.WriteRelationship({101, 301, kRelDiagramToSymbol}, error);
    });
    OpenAll(shown);  // relationships read after the write
    for (const char* companion : {"-wal", "-shm"}) std::filesystem::remove(database + companion);
    std::filesystem::copy_file(copy, database, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(copy);

    ASSERT_TRUE(shown.Refresh());
    ExpectShownAsFresh(shown);
}

}  // namespace
}  // namespace verifytest
