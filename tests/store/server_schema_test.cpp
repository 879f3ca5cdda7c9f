// An encyclopedia's tables on a server: made once, only in an empty database, with a change
// journal and a line state that every writer keeps, writers following one another.
#include "host/store/server/server_schema.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/store/server_fixture.h"

namespace kivohost::store::server {
namespace {

using kivotest::TemporaryServerDatabase;

std::int64_t Value(ServerConnection& conn, const char* sql) {
    ServerResult row = conn.Run(sql);
    EXPECT_TRUE(row.ok()) << conn.LastError();
    return row.rows() == 1 ? row.Int(0, 0) : -1;
}

// The ddIds the journal names after `seq`.
std::set<std::int64_t> JournalSince(ServerConnection& conn, std::int64_t seq) {
    ServerResult rows = conn.Run("SELECT ddid FROM change_journal WHERE seq > $1",
                                 {ServerParam::Int(seq)});
    EXPECT_TRUE(rows.ok()) << conn.LastError();
    std::set<std::int64_t> ddIds;
    for (int i = 0; i < rows.rows(); ++i) ddIds.insert(rows.Int(i, 0));
    return ddIds;
}

bool AddEntity(ServerConnection& conn, std::int64_t ddId, std::int64_t major,
               std::int64_t memoRef) {
    return conn.Run("INSERT INTO entity(ddid, major, typenum, name, memoref, record)"
                    " VALUES($1, $2, 7, $3, $4, $3)",
                    {ServerParam::Int(ddId), ServerParam::Int(major),
                     ServerParam::Bytes("name"), ServerParam::Int(memoRef)})
        .ok();
}

TEST(ServerSchema, IsMadeOnceAndOnlyInAnEmptyDatabase) {
    KIVO_REQUIRE_SERVER(server);
    TemporaryServerDatabase database(server);
    auto conn = kivotest::ConnectToServer(database.uri());
    ASSERT_NE(conn, nullptr);

    EXPECT_EQ(CheckServerSchema(*conn), ServerSchema::kNotEncyclopedia);
    std::string error;
    ASSERT_TRUE(CreateServerSchema(*conn, 2, &error)) << error;
    EXPECT_EQ(CheckServerSchema(*conn), ServerSchema::kEncyclopedia);
    EXPECT_EQ(Value(*conn, "SELECT value FROM meta WHERE key = 'kind'"), 2);
    EXPECT_EQ(Value(*conn, "SELECT value FROM meta WHERE key = 'counter0'"), 0);
    EXPECT_EQ(Value(*conn, "SELECT value FROM meta WHERE key = 'counter1'"), 0);

    EXPECT_FALSE(CreateServerSchema(*conn, 2, &error));
    EXPECT_NE(error.find("already holds tables"), std::string::npos) << error;
    EXPECT_EQ(CheckServerSchema(*conn), ServerSchema::kEncyclopedia);
}

TEST(ServerSchema, LeavesADatabaseInOtherUseAsItWas) {
    KIVO_REQUIRE_SERVER(server);
    TemporaryServerDatabase database(server);
    auto conn = kivotest::ConnectToServer(database.uri());
    ASSERT_NE(conn, nullptr);
    ASSERT_TRUE(conn->Execute("CREATE TABLE invoices(id bigint); INSERT INTO invoices VALUES(1)"))
        << conn->LastError();

    std::string error;
    EXPECT_FALSE(CreateServerSchema(*conn, 2, &error));
    EXPECT_NE(error.find(conn->label()), std::string::npos) << error;
    EXPECT_EQ(CheckServerSchema(*conn), ServerSchema::kNotEncyclopedia);
    EXPECT_EQ(Value(*conn, "SELECT count(*) FROM invoices"), 1);
    EXPECT_EQ(Value(*conn, "SELECT count(*) FROM pg_class WHERE relname = 'entity'"), 0);
}

TEST(ServerSchema, JournalAndLineStateFollowEveryWrite) {
    KIVO_REQUIRE_SERVER(server);
    TemporaryServerDatabase database(server);
    auto conn = kivotest::ConnectToServer(database.uri());
    ASSERT_NE(conn, nullptr);
    std::string error;
    ASSERT_TRUE(CreateServerSchema(*conn, 2, &error)) << error;
    const char* lineState = "SELECT value FROM meta WHERE key = 'line_state'";

    std::int64_t seq = Value(*conn, "SELECT max(seq) FROM change_journal");
    std::int64_t state = Value(*conn, lineState);
    ASSERT_TRUE(AddEntity(*conn, 5, 2, 70)) << conn->LastError();
    EXPECT_EQ(JournalSince(*conn, seq), (std::set<std::int64_t>{5}));
    EXPECT_EQ(Value(*conn, lineState), state) << "a definition is no line";

    // A memo names the entities that refer to it.
    seq = Value(*conn, "SELECT max(seq) FROM change_journal");
    ASSERT_TRUE(conn->Run("INSERT INTO memo(ref, text) VALUES(70, $1)",
                          {ServerParam::Bytes("text")})
                    .ok())
        << conn->LastError();
    EXPECT_EQ(JournalSince(*conn, seq), (std::set<std::int64_t>{5}));

    // A relationship names both its ends; only the line types change the line state.
    struct RelationshipCase {
        std::int64_t type;
        bool changesLineState;
    };
    for (const RelationshipCase& c : {RelationshipCase{3, false}, RelationshipCase{2, true},
                                      RelationshipCase{16, true}}) {
        SCOPED_TRACE(c.type);
        seq = Value(*conn, "SELECT max(seq) FROM change_journal");
        state = Value(*conn, lineState);
        ASSERT_TRUE(conn->Run("INSERT INTO relationship(from_end, to_end, type)"
                              " VALUES(5, 6, $1)",
                              {ServerParam::Int(c.type)})
                        .ok())
            << conn->LastError();
        EXPECT_EQ(JournalSince(*conn, seq), (std::set<std::int64_t>{5, 6}));
        EXPECT_EQ(Value(*conn, lineState) != state, c.changesLineState);
    }

    state = Value(*conn, lineState);
    ASSERT_TRUE(AddEntity(*conn, 9, 1, 0)) << conn->LastError();
    EXPECT_NE(Value(*conn, lineState), state) << "a new diagram changes the lines";
}

// On a server, transactions could draw journal entries in one order and commit in another; a
// reader's position would then pass entries not yet committed. Writers follow one another.
TEST(ServerSchema, WritersFollowOneAnother) {
    KIVO_REQUIRE_SERVER(server);
    TemporaryServerDatabase database(server);
    auto first = kivotest::ConnectToServer(database.uri());
    auto second = kivotest::ConnectToServer(database.uri());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    std::string error;
    ASSERT_TRUE(CreateServerSchema(*first, 2, &error)) << error;

    ASSERT_TRUE(first->Execute("BEGIN"));
    ASSERT_TRUE(AddEntity(*first, 10, 2, 0)) << first->LastError();
    ASSERT_TRUE(second->Execute("SET lock_timeout = '300ms'"));
    EXPECT_FALSE(AddEntity(*second, 11, 2, 0)) << "a second writer went ahead";
    EXPECT_NE(second->LastError().find("lock timeout"), std::string::npos)
        << second->LastError();
    ASSERT_TRUE(first->Execute("COMMIT")) << first->LastError();

    ASSERT_TRUE(AddEntity(*second, 11, 2, 0)) << second->LastError();
    EXPECT_LT(Value(*second, "SELECT seq FROM change_journal WHERE ddid = 10"),
              Value(*second, "SELECT seq FROM change_journal WHERE ddid = 11"));
}

}  // namespace
}  // namespace kivohost::store::server
