// The store keeps one read snapshot per open store across calls. Other processes must still
// write at once while it is held, see their writes read after a release, and every write of
// this process must be committed when its call returns.
#include <fcntl.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "host/store/lock_files.h"
#include "host/store/private_store.h"
#include "host/store/read_snapshot.h"
#include "tests/platform/child_process.h"
#include "tests/store/store_fixture.h"

namespace kivotest {
namespace {

using testprocess::ChildProcess;

constexpr DdId kFirst = 1;
constexpr DdId kSecond = 2;
constexpr DdId kWrittenElsewhere = 500;

// Runs SQL on a connection of its own that waits for no lock: 1 when it succeeded at once.
int RunAtOnce(const std::string& database, const std::string& sql) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc == SQLITE_OK ? 1 : 0;
}

// The first integer that a query gives on a connection of its own; -1 when it fails.
long long QueryInt(const std::string& database, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    long long value = -1;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        value = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

// A copy of an entity row of the store under another ddId and name (its record is the
// original's), as another program would add one.
std::string CopyEntitySql(DdId from, DdId to, const char* name) {
    return "INSERT INTO entity(ddid, major, typenum, name, memoref, record) SELECT " +
           std::to_string(to) + ", major, typenum, CAST('" + name +
           "' AS BLOB), memoref, record FROM entity WHERE ddid = " + std::to_string(from);
}

class ReadSnapshotTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        CreateAndOpen();
        AddEntity(MakeRecord(0, kMajorDefinition, 15, "A"), "memo A");
        AddEntity(MakeRecord(0, kMajorDefinition, 15, "B"), "memo B");
        unsigned char all[kDefinitionTypeTableSize];
        std::memset(all, 1, sizeof all);
        KIVODBIO_FullMask(&mask_, nullptr, nullptr, all);
    }

    std::string Database() const { return Folder() + "/kivo.db"; }

    // Another process adds entity kWrittenElsewhere, named "Z", without waiting for any lock.
    int WriteInAnotherProcess() {
        const std::string database = Database();
        ChildProcess child([&] {
            return RunAtOnce(database, CopyEntitySql(kFirst, kWrittenElsewhere, "Z"));
        });
        if (!child.started()) return -1;
        child.WaitReady();
        return child.Finish();
    }

    EntityTypeMask mask_{};
    EntityRecord record_{};
};

// Reads are under way in this process (an iteration stands on its first entity) while another
// process writes: the writer is not kept waiting, and what it wrote is read after a release.
TEST_F(ReadSnapshotTest, AnotherProcessWritesAtOnceAndIsReadAfterARelease) {
    struct Case {
        const char* release;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"explicit release", [] { kivohost::store::ReleaseReadSnapshots(); }},
        {"a lock taken",
         [] {
             ASSERT_TRUE(kivohost::store::TakeStoreLock("region-1"));
             ASSERT_TRUE(kivohost::store::ReleaseStoreLock("region-1"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release);
        ASSERT_EQ(KIVODBIO_FirstEntity(cb_, &record_, "", 0, 0, &mask_, 0), 0);
        ASSERT_EQ(+record_.ddId, kFirst);

        ASSERT_EQ(WriteInAnotherProcess(), 1) << "the writer had to wait for this reader";
        c.act();

        ASSERT_EQ(KIVODBIO_NextEntity(cb_, &record_, "", 0, 0, &mask_, 0), 0);
        EXPECT_EQ(+record_.ddId, kSecond);
        EXPECT_EQ(KIVODBIO_NextEntity(cb_, &record_, "", 0, 0, &mask_, 0), 0)
            << "the other process's entity is read";
        EXPECT_EQ(KIVODBIO_EntityExistsByID(cb_, kWrittenElsewhere, 0), 0);
        EXPECT_EQ(KIVODBIO_NextEntity(cb_, &record_, "", 0, 0, &mask_, 0), kStoreEnd);
        KIVODBIO_DoneEntity(cb_, &record_, "", 0, 0, &mask_, 0);
        ASSERT_EQ(KIVODBIO_DeleteEntity(cb_, kWrittenElsewhere, 0), 0);
    }
}

// A write of this process is committed when its call returns, though a snapshot was open on
// the same connection: another process reads it at once, and so does another open store of
// this process that was reading before.
TEST_F(ReadSnapshotTest, WritesAreCommittedWhenTheCallReturns) {
    const auto relationships = [](ControlBlock* cb) -> long long {
        DdId otherEnd = 0, keyEnd = kFirst;
        std::uint16_t type = 0;
        return KIVODBIO_OneOfRelationship(cb, &otherEnd, &type, &keyEnd, 0, nullptr,
                                          kRelModeMasked, 0) == 0;
    };
    const auto entities = [this](ControlBlock* cb) -> long long {
        long long count = 0;
        for (int rc = KIVODBIO_FirstEntity(cb, &record_, "", 0, 0, &mask_, 0); rc == 0;
             rc = KIVODBIO_NextEntity(cb, &record_, "", 0, 0, &mask_, 0)) {
            ++count;
        }
        return count;
    };
    struct Case {
        const char* call;
        std::function<int(ControlBlock*)> write;
        const char* countSql;                        // counted by another process
        std::function<long long(ControlBlock*)> count;  // counted by another open store
        long long expected;
    };
    const Case cases[] = {
        {"AddRelationship",
         [](ControlBlock* cb) { return KIVODBIO_AddRelationship(cb, kFirst, kSecond, 10, 0, 0); },
         "SELECT COUNT(*) FROM relationship WHERE deleted = 0", relationships, 1},
        {"DeleteRelationship",
         [](ControlBlock* cb) { return KIVODBIO_DeleteRelationship(cb, kFirst, kSecond, 10, 0); },
         "SELECT COUNT(*) FROM relationship WHERE deleted = 0", relationships, 0},
        {"Add_dB_Entity",
         [](ControlBlock* cb) {
             EntityRecord record = MakeRecord(0, kMajorDefinition, 15, "C");
             return Add_dB_Entity(cb, &record, "memo C", 0);
         },
         "SELECT COUNT(*) FROM entity", entities, 3},
        {"DeleteEntity", [](ControlBlock* cb) { return KIVODBIO_DeleteEntity(cb, 3, 0); },
         "SELECT COUNT(*) FROM entity", entities, 2},
    };
    kivohost::store::PrivateStore other(0);
    ASSERT_TRUE(other.opened());
    const std::string database = Database();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Both stores are reading: each has its snapshot open.
        ASSERT_EQ(KIVODBIO_FirstEntity(cb_, &record_, "", 0, 0, &mask_, 0), 0);
        ASSERT_EQ(KIVODBIO_FirstEntity(other.cb(), &record_, "", 0, 0, &mask_, 0), 0);

        ASSERT_EQ(c.write(cb_), 0);

        ChildProcess child([&] { return QueryInt(database, c.countSql) == c.expected ? 1 : 0; });
        ASSERT_TRUE(child.started());
        child.WaitReady();
        EXPECT_EQ(child.Finish(), 1) << "another process reads the write";
        EXPECT_EQ(c.count(other.cb()), c.expected) << "another open store reads the write";
    }
}

// The calls that follow an entity's read (its memo, a lookup by its ddId, a reposition on it)
// reuse the row read while the snapshot it came from still serves; a change made since, by
// another process or by any open store of this one, is read instead.
TEST_F(ReadSnapshotTest, TheEntityReadLastIsReadAgainAfterAChange) {
    kivohost::store::PrivateStore other(0);
    ASSERT_TRUE(other.opened());
    const std::string database = Database();
    const auto inAnotherProcess = [&database](const std::string& sql) {
        ChildProcess child([&] { return RunAtOnce(database, sql); });
        ASSERT_TRUE(child.started());
        child.WaitReady();
        ASSERT_EQ(child.Finish(), 1);
        kivohost::store::ReleaseReadSnapshots();
    };
    struct Case {
        const char* change;
        std::function<void()> act;
        int lookup;        // what a lookup of kFirst gives afterwards
        const char* memo;  // the memo read afterwards; null: the entity is gone
    };
    const std::string repoint = "UPDATE entity SET memoref = (SELECT memoref FROM entity WHERE"
                                " ddid = 2) WHERE ddid = 1";
    const Case cases[] = {
        {"another process gives it another memo", [&] { inAnotherProcess(repoint); }, 0,
         "memo B"},
        {"another open store deletes it",
         [&] { ASSERT_EQ(KIVODBIO_DeleteEntity(other.cb(), kFirst, 0), 0); }, kStoreMissing,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        ASSERT_EQ(KIVODBIO_FirstEntity(cb_, &record_, "", 0, 0, &mask_, 0), 0);
        ASSERT_EQ(+record_.ddId, kFirst);
        char memo[kMemoBufferSize] = {};
        ASSERT_EQ(KIVODBIO_ReadEntityMemo(cb_, memo, 0), 0);

        c.act();

        const int memoRead = KIVODBIO_ReadEntityMemo(cb_, memo, 0);
        if (c.memo != nullptr) {
            EXPECT_EQ(memoRead, 0);
            EXPECT_STREQ(memo, c.memo);
        } else {
            EXPECT_EQ(memoRead, 1) << "no entity to read the memo of";
        }
        EXPECT_EQ(KIVODBIO_RepositionEntity(cb_, "A", kMajorDefinition, 15, &mask_, kFirst, 0),
                  c.lookup);
        EXPECT_EQ(KIVODBIO_FirstEntityByID(cb_, &record_, kFirst, 0), c.lookup);
        KIVODBIO_DoneEntity(cb_, &record_, "", 0, 0, &mask_, 0);
    }
}

// Sets or clears the immutable attribute of a folder: no file can be made in it then, whoever
// the process runs as. False where the file system has no such attribute.
bool SetImmutable(const std::string& folder, bool on) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

// A store whose folder takes no new file opens read-only: its entities are read, a write
// fails as a failure, and none of the store's working files appear among its files.
TEST_F(ReadSnapshotTest, StoreInAFolderThatTakesNoFileIsReadAsItLies) {
    Close_dB3_Databases(0);
    if (!SetImmutable(Folder(), true)) GTEST_SKIP() << "no immutable folders here";
    const int opened = Open_dB3_Databases(cb_->storePath, 0, 0, 1);
    int first = -1, second = -1, end = -1, added = -1;
    if (opened == 0) {
        first = KIVODBIO_FirstEntity(cb_, &record_, "", 0, 0, &mask_, 0);
        second = KIVODBIO_NextEntity(cb_, &record_, "", 0, 0, &mask_, 0);
        end = KIVODBIO_NextEntity(cb_, &record_, "", 0, 0, &mask_, 0);
        added = KIVODBIO_AddRelationship(cb_, kFirst, kSecond, 10, 0, 0);
        Close_dB3_Databases(0);
    }
    ASSERT_TRUE(SetImmutable(Folder(), false));
    ASSERT_EQ(opened, 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(+record_.ddId, kSecond);
    EXPECT_EQ(end, kStoreEnd);
    EXPECT_TRUE(IsStoreFailure(added)) << added;
}

// While the store is open SQLite keeps its log files beside the database; they are not files
// of the encyclopedia.
TEST_F(ReadSnapshotTest, TheDatabasesWorkingFilesAreNoFilesOfTheEncyclopedia) {
    ASSERT_EQ(KIVODBIO_FirstEntity(cb_, &record_, "", 0, 0, &mask_, 0), 0);
    ASSERT_TRUE(std::filesystem::exists(Folder() + "/kivo.db-wal"));
    for (const char* name : {"kivo.db-wal", "KIVO.DB-SHM", "kivo.db-journal"}) {
        EXPECT_EQ(KIVODBIO_EncyFileOpen_FileHandle(cb_, name, kEncyFileRead), HFILE_ERROR)
            << name;
    }
    kivohost::EncyclopediaContent content;
    std::string error;
    ASSERT_TRUE(kivohost::ReadEncyclopedia(Location(), &content, &error)) << error;
    EXPECT_TRUE(content.files.empty());
    EXPECT_EQ(content.entities.size(), 2u);
}

}  // namespace
}  // namespace kivotest
