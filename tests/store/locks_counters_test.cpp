/*
 * Tests locks between processes, waiting for a busy database, the performance and identity
 * counters, and GUID texts. The rival of a lock test runs in a ChildProcess: WaitReady lets the
 * parent go on once the child has done its part, and Finish ends the child and gives its result.
 * Attempts that must be refused therefore stand between the two calls, and those that must succeed
 * come after Finish. Counters are compared with a reading taken shortly before, not with fixed
 * totals.
 */
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <thread>
#include <vector>

#include "host/store/lock_files.h"
#include "tests/platform/child_process.h"
#include "tests/store/store_fixture.h"

namespace kivotest {
namespace {

struct Perf {
    std::uint32_t openCount, openTime, ioTime, lockCount, lockTime, waitCount, waitTime;
};

// Returns one reading of the counters; tests take two and compare them.
Perf ReadPerf(ControlBlock* cb) {
    Perf p{};
    vKIVODBIO_GetPerformanceData(cb, &p.openCount, &p.openTime, &p.ioTime, &p.lockCount,
                                 &p.lockTime, &p.waitCount, &p.waitTime);
    return p;
}

using testprocess::ChildProcess;

TEST_F(StoreTest, LockHoldsAcrossProcesses) {
    CreateAndOpen();
    const std::string path = cb_->storePath;
    // The child takes the lock before the parent tries, and dies without giving it back.
    ChildProcess child([&] { return bGetLockEncyclopediaPath_E(path.c_str(), 1, 1, 52, cb_); });
    ASSERT_TRUE(child.started());
    child.WaitReady();
    const Perf before = ReadPerf(cb_);
    EXPECT_EQ(bGetLockEncyclopediaPath_E(path.c_str(), 1, 1, 52, cb_), 0) << "held by the child";
    // Both calls compete for one lock, although their other arguments differ. The 1 takes it, and
    // a 0 in the same place gives it back.
    EXPECT_EQ(bGetLockEncyclopedia(1, 3, 9901), 0) << "the same lock";
    // Refused attempts count as well, so the two failures above add 2.
    EXPECT_EQ(ReadPerf(cb_).lockCount, before.lockCount + 2);
    // The child's own result shows that it did get the lock, so the refusals above came from its
    // hold and not from a general failure.
    EXPECT_NE(child.Finish(), 0) << "the child had it";

    EXPECT_NE(bGetLockEncyclopedia(1, 3, 9901), 0) << "freed when its holder ended";
    EXPECT_EQ(bGetLockEncyclopediaPath_E((path + "/").c_str(), 1, 1, 52, cb_), 0)
        << "one lock per encyclopedia, however the path is written";
    EXPECT_NE(bGetLockEncyclopedia(0, 3, 9901), 0);
    EXPECT_NE(bGetLockEncyclopediaPath_E(path.c_str(), 1, 1, 52, cb_), 0);
    EXPECT_NE(bGetLockEncyclopediaPath_E(path.c_str(), 0, 1, 52, cb_), 0);
    // The line before gave the lock back, so a second release finds nothing held and returns 0.
    EXPECT_EQ(bGetLockEncyclopediaPath_E(path.c_str(), 0, 1, 52, cb_), 0) << "not held";
}

// The locks that editors take on entities, and regions on parts of the store.
TEST_F(StoreTest, StoreLocksHoldAcrossProcessesAndWithinOne) {
    using kivohost::store::EntityLockName;
    using kivohost::store::ReleaseStoreLock;
    using kivohost::store::TakeStoreLock;
    CreateAndOpen();
    ChildProcess child([&] { return TakeStoreLock(EntityLockName(101)) ? 1 : 0; });
    ASSERT_TRUE(child.started());
    child.WaitReady();
    const Perf before = ReadPerf(cb_);
    EXPECT_FALSE(TakeStoreLock(EntityLockName(101))) << "held by the child";
    // The refused attempt adds one here too, as for the encyclopedia's own lock.
    EXPECT_EQ(ReadPerf(cb_).lockCount, before.lockCount + 1);
    EXPECT_TRUE(TakeStoreLock(EntityLockName(102))) << "each entity its own lock";
    // A second take by the holder is refused, not nested, so one release is enough to free the
    // lock.
    EXPECT_FALSE(TakeStoreLock(EntityLockName(102))) << "exclusive within the process too";
    EXPECT_TRUE(TakeStoreLock("region-9902")) << "regions apart from entities";
    EXPECT_EQ(child.Finish(), 1);

    EXPECT_TRUE(TakeStoreLock(EntityLockName(101))) << "freed when its holder ended";
    for (const std::string& name :
         std::vector<std::string>{EntityLockName(101), EntityLockName(102), "region-9902"}) {
        EXPECT_TRUE(ReleaseStoreLock(name)) << name;
        // Only the first release succeeds; the second returns false because the lock is no longer
        // held.
        EXPECT_FALSE(ReleaseStoreLock(name)) << name << " was given back already";
    }
}

TEST_F(StoreTest, CallsWaitForAnotherProcessesWrite) {
    CreateAndOpen();
    const std::string database = Folder() + "/kivo.db";
    ChildProcess child([&] {
        sqlite3* db = nullptr;
        sqlite3_open(database.c_str(), &db);
        sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        // Hold the database a little while after the parent has been told to go on.
        std::thread release([db] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        });
        // Joining here would hold back the return until the commit, and the parent would go on
        // only when the database was free again. The thread has its own copy of the db pointer,
        // since the local one ends with the function.
        release.detach();
        return 0;
    });
    ASSERT_TRUE(child.started());
    child.WaitReady();
    const Perf before = ReadPerf(cb_);
    // The call must sit out the child's exclusive transaction and then succeed, where a busy error
    // would make it fail.
    EXPECT_EQ(KIVODBIO_AddRelationship(cb_, 1, 2, 3, 0, 0), 0);
    const Perf after = ReadPerf(cb_);
    EXPECT_GT(after.waitCount, before.waitCount);
    EXPECT_GT(after.waitTime, before.waitTime);
    EXPECT_EQ(child.Finish(), 0);
}

TEST_F(StoreTest, OpenIsCounted) {
    CreateAndOpen();
    const Perf before = ReadPerf(cb_);
    // The store is open already, yet opening it again still adds one to the count.
    ASSERT_EQ(Open_dB3_Databases(cb_->storePath, 0, 0, 1), 0);
    EXPECT_EQ(ReadPerf(cb_).openCount, before.openCount + 1);
}

TEST_F(StoreTest, IdentityCountersAsImported) {
    CreateAndOpen();
    EXPECT_EQ(ddGetIdentityPath_inner(cb_->storePath, 0, 0), 0u);
    kivohost::EncyclopediaWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Begin(Location(), &error)) << error;
    // The second argument of ddGetIdentityPath_inner selects the counter: 0 gives the first value
    // written, 1 the second. The first has its top bit set, so it also shows that large ids are
    // not read as negative.
    ASSERT_TRUE(writer.WriteCounters(0xFFF00001u, 7, &error));
    ASSERT_TRUE(writer.Commit(&error)) << error;
    EXPECT_EQ(ddGetIdentityPath_inner(cb_->storePath, 0, 0), 0xFFF00001u);
    EXPECT_EQ(ddGetIdentityPath_inner((Folder() + "//").c_str(), 1, 0), 7u);
    // A path without a store gives 0, the same as a new store whose counter was never raised.
    EXPECT_EQ(ddGetIdentityPath_inner((root_ + "/nothing").c_str(), 0, 0), 0u);
}

TEST(StoreGuid, NewGuidTexts) {
    char a[65], b[65];
    ASSERT_NE(bGetStringGUID(a, sizeof a), 0);
    ASSERT_NE(bGetStringGUID(b, sizeof b), 0);
    EXPECT_STRNE(a, b);
    ASSERT_EQ(std::strlen(a), 36u);
    for (int i = 0; i < 36; ++i) {
        // The text has groups of 8, 4, 4, 4 and 12 digits, which puts the hyphens at 8, 8 + 1 + 4
        // = 13, 18 and 23.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            EXPECT_EQ(a[i], '-');
        } else {
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(a[i]))) << a;
        }
    }
    // 36 bytes would hold the text but not its terminator. The call must refuse and leave the
    // buffer as it was, not cut the text.
    char small[36];
    std::memset(small, 'z', sizeof small);
    EXPECT_EQ(bGetStringGUID(small, sizeof small), 0);
    EXPECT_EQ(small[0], 'z');
}

}  // namespace
}  // namespace kivotest
