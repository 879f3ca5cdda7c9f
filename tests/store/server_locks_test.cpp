// Locks of a server encyclopedia: seen by every session, exclusive within a process, and gone
// with a holder whose session ends.
#include "host/store/server/server_locks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "host/store/server/server_schema.h"
#include "tests/store/server_fixture.h"

namespace kivohost::store::server {
namespace {

using kivotest::TemporaryServerDatabase;

class ServerLocksTest : public ::testing::Test {
protected:
    // An encyclopedia on the server and `count` sessions of it.
    bool Open(const std::string& server, int count) {
        database_ = std::make_unique<TemporaryServerDatabase>(server);
        for (int i = 0; i < count; ++i) {
            std::string error;
            sessions_.push_back(ServerConnection::Open(database_->uri(), &error));
            if (sessions_.back() == nullptr) {
                ADD_FAILURE() << error;
                return false;
            }
        }
        std::string error;
        const bool made = CreateServerSchema(*sessions_[0], 2, &error);
        EXPECT_TRUE(made) << error;
        return made;
    }
    ServerConnection& Session(int i) { return *sessions_[i]; }

    std::unique_ptr<TemporaryServerDatabase> database_;
    std::vector<std::unique_ptr<ServerConnection>> sessions_;
};

TEST_F(ServerLocksTest, OneHolderAtATime) {
    KIVO_REQUIRE_SERVER(server);
    ASSERT_TRUE(Open(server, 2));
    ServerLocks first(Session(0));
    ServerLocks second(Session(1));

    EXPECT_EQ(first.Take("entity-5"), ServerLockTake::kTaken);
    EXPECT_EQ(first.Take("entity-5"), ServerLockTake::kHeld) << "taken twice in one process";
    EXPECT_EQ(second.Take("entity-5"), ServerLockTake::kHeld);
    EXPECT_EQ(second.Take("entity-6"), ServerLockTake::kTaken) << "another name, another lock";
    EXPECT_FALSE(second.Release("entity-5")) << "given back by one that does not hold it";

    EXPECT_TRUE(first.Release("entity-5"));
    EXPECT_FALSE(first.Release("entity-5"));
    EXPECT_EQ(second.Take("entity-5"), ServerLockTake::kTaken);
}

// A holder that crashes or loses its connection leaves no lock behind; the session that lost
// it hears of a failure, not that the lock is held.
TEST_F(ServerLocksTest, ALostHolderLeavesNoLock) {
    KIVO_REQUIRE_SERVER(server);
    ASSERT_TRUE(Open(server, 2));
    ServerLocks holder(Session(0));
    ServerLocks other(Session(1));
    ASSERT_EQ(holder.Take("encyclopedia"), ServerLockTake::kTaken);
    ASSERT_EQ(other.Take("encyclopedia"), ServerLockTake::kHeld);

    ServerResult pid = Session(0).Run("SELECT pg_backend_pid()::bigint");
    ASSERT_TRUE(pid.ok()) << Session(0).LastError();
    ASSERT_TRUE(Session(1).Run("SELECT pg_terminate_backend($1::integer)",
                               {ServerParam::Int(pid.Int(0, 0))})
                    .ok())
        << Session(1).LastError();

    // The server ends the session at once, but its locks go when the backend has exited.
    ServerLockTake taken = ServerLockTake::kHeld;
    for (int attempt = 0; attempt < 100 && taken == ServerLockTake::kHeld; ++attempt) {
        taken = other.Take("encyclopedia");
        if (taken == ServerLockTake::kHeld) usleep(50 * 1000);
    }
    EXPECT_EQ(taken, ServerLockTake::kTaken);
    EXPECT_EQ(holder.Take("region"), ServerLockTake::kFailed);
    EXPECT_NE(Session(0).LastError().find("terminat"), std::string::npos)
        << Session(0).LastError();
    EXPECT_FALSE(holder.Release("encyclopedia"));
    EXPECT_EQ(holder.Take("encyclopedia"), ServerLockTake::kFailed)
        << "a lost lock is no longer counted as held here";
}

}  // namespace
}  // namespace kivohost::store::server
