// A connection to the test run's PostgreSQL server: values bound, never spliced into SQL, and
// every failure a failure with the server's own text.
#include "host/store/server/server_connection.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tests/store/server_fixture.h"

namespace kivohost::store::server {
namespace {

TEST(ServerConnection, BindsValuesAsTheyAre) {
    KIVO_REQUIRE_SERVER(uri);
    auto conn = kivotest::ConnectToServer(uri);
    ASSERT_NE(conn, nullptr);
    // Quotes, a NUL and a backslash: text that would change a statement built from it.
    const std::string bytes("it's\0a '); DROP TABLE x; --\\", 28);
    const std::int64_t ints[] = {0, -1, INT_MIN, INT_MAX, LLONG_MIN, LLONG_MAX};
    for (std::int64_t value : ints) {
        ServerResult row = conn->Run("SELECT $1::bigint, $2::bytea, length($2), $1::bigint < 0",
                                     {ServerParam::Int(value), ServerParam::Bytes(bytes)});
        ASSERT_TRUE(row.ok()) << conn->LastError();
        ASSERT_EQ(row.rows(), 1);
        EXPECT_EQ(row.Int(0, 0), value);
        EXPECT_EQ(row.Bytes(0, 1), bytes);
        EXPECT_EQ(row.Int(0, 2), 28);
        EXPECT_EQ(row.Int(0, 3), value < 0 ? 1 : 0);
    }
    // Narrower integer columns keep their sign.
    ServerResult narrow = conn->Run("SELECT (-5)::smallint, (-70000)::integer, ''::bytea");
    ASSERT_TRUE(narrow.ok()) << conn->LastError();
    EXPECT_EQ(narrow.Int(0, 0), -5);
    EXPECT_EQ(narrow.Int(0, 1), -70000);
    EXPECT_EQ(narrow.Bytes(0, 2), "");
    EXPECT_FALSE(narrow.IsNull(0, 2));
}

TEST(ServerConnection, FailuresCarryTheServersText) {
    KIVO_REQUIRE_SERVER(uri);
    auto conn = kivotest::ConnectToServer(uri);
    ASSERT_NE(conn, nullptr);

    ServerResult missing = conn->Run("SELECT ddid FROM no_such_table");
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.rows(), 0);
    EXPECT_EQ(missing.State(), "42P01");
    EXPECT_EQ(conn->LastError().rfind(conn->label() + ": ", 0), 0u) << conn->LastError();
    EXPECT_NE(conn->LastError().find("no_such_table"), std::string::npos) << conn->LastError();
    EXPECT_FALSE(conn->Execute("THIS IS NO SQL"));
    EXPECT_NE(conn->LastError().find("syntax error"), std::string::npos) << conn->LastError();
    EXPECT_TRUE(conn->Connected());
}

// The server ends the connection (an administrator, a restart, a failover): the next call is
// a failure with the server's words, not an empty answer.
TEST(ServerConnection, ALostConnectionIsAFailure) {
    KIVO_REQUIRE_SERVER(uri);
    auto victim = kivotest::ConnectToServer(uri);
    auto killer = kivotest::ConnectToServer(uri);
    ASSERT_NE(victim, nullptr);
    ASSERT_NE(killer, nullptr);
    ServerResult pid = victim->Run("SELECT pg_backend_pid()::bigint");
    ASSERT_TRUE(pid.ok()) << victim->LastError();
    ServerResult ended = killer->Run("SELECT pg_terminate_backend($1::integer)",
                                     {ServerParam::Int(pid.Int(0, 0))});
    ASSERT_TRUE(ended.ok()) << killer->LastError();

    ServerResult after = victim->Run("SELECT 1::bigint");
    EXPECT_FALSE(after.ok());
    EXPECT_EQ(after.rows(), 0);
    EXPECT_NE(victim->LastError().find("terminat"), std::string::npos) << victim->LastError();
    EXPECT_FALSE(victim->Connected());
}

TEST(ServerConnection, AServerThatIsNotThereIsNamedInTheFailure) {
    // Port 1 on the loopback: nothing listens there.
    std::string error;
    auto conn = ServerConnection::Open(
        "postgresql://kivo@127.0.0.1:1/kivo?connect_timeout=5", &error);
    EXPECT_EQ(conn, nullptr);
    EXPECT_EQ(error.rfind("kivo@127.0.0.1:1/kivo: ", 0), 0u) << error;
    EXPECT_NE(error.find("127.0.0.1"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

}  // namespace
}  // namespace kivohost::store::server
