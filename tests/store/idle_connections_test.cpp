// Connections kept between a close and the next open of one turn of the message loop: an open
// must never be served by a connection to a file that is no longer the encyclopedia's.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "host/store/idle_connections.h"
#include "host/store/store_database.h"
#include "tests/store/store_fixture.h"

namespace kivotest {
namespace {

class IdleConnectionsTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        kivohost::store::BeginKeepingConnections();
    }
    void TearDown() override {
        kivohost::store::EndKeepingConnections();
        StoreTest::TearDown();
    }
    std::string Database() const { return Folder() + "/kivo.db"; }
    bool Exists(DdId ddId) { return KIVODBIO_EntityExistsByID(cb_, ddId, 0) == 0; }
};

TEST_F(IdleConnectionsTest, AReopenSeesTheFileNowAtThePath) {
    struct Case {
        const char* change;
        // given the database's path and a folder for other files
        std::function<void(const std::string&, const std::string&)> make;
        int open;          // what the reopen gives
        DdId present = 0;  // an entity the reopened store has
        DdId absent = 0;   // and one it has not
    };
    const Case cases[] = {
        {"nothing changed", [](const std::string&, const std::string&) {}, 0, 101, 0},
        {"another program wrote the database",
         [](const std::string& database, const std::string&) {
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(db, "DELETE FROM entity WHERE ddid = 101", nullptr, nullptr,
                                    nullptr),
                       SQLITE_OK);
             sqlite3_close(db);
         },
         0, 0, 101},
        {"another encyclopedia was put in its place",
         [](const std::string& database, const std::string& root) {
             const std::string other = root + "/other";
             std::string error;
             ASSERT_TRUE(kivohost::CreateEncyclopedia({false, other}, false, &error)) << error;
             ASSERT_EQ(std::rename((other + "/kivo.db").c_str(), database.c_str()), 0);
         },
         0, 0, 101},
        {"the database was removed",
         [](const std::string& database, const std::string&) {
             ASSERT_TRUE(std::filesystem::remove(database));
         },
         kivohost::store::kOpenNoDatabase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
        std::filesystem::create_directories(root_);
        CreateAndOpen();
        AddEntity(MakeRecord(101, 3, 15, "Orders"));
        ASSERT_EQ(Close_dB3_Databases(0), 0);
        c.make(Database(), root_);
        ASSERT_EQ(Open_dB3_Databases(cb_->storePath, 0, 0, 1), c.open);
        if (c.open != 0) continue;
        if (c.present != 0) {
            EXPECT_TRUE(Exists(c.present));
        }
        if (c.absent != 0) {
            EXPECT_FALSE(Exists(c.absent));
        }
        ASSERT_EQ(Close_dB3_Databases(0), 0);
    }
}

}  // namespace
}  // namespace kivotest
