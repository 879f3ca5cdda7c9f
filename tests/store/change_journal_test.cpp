// The change journal: which entities each kind of write names, a position that belongs to
// another journal, and a reader left behind by the journal's trimming.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <vector>

#include "host/store/change_journal.h"
#include "host/store/control_blocks.h"
#include "tests/store/store_fixture.h"

namespace kivotest {
namespace {

using kivohost::store::JournalPosition;
using kivohost::store::JournalRead;

// Takes a journal position, writes to the store, and asks which entities have changed since.
// Position and ChangedSince expect a readable journal and fail the test otherwise; the tests for
// unknown positions therefore call ReadChangesSince themselves. All of them need the store opened
// by CreateAndOpen first.
class ChangeJournalTest : public StoreTest {
protected:
    // Dereferences the open store of cb_, so it may be called only while that store is open.
    kivohost::store::Database& Db() { return *kivohost::store::OpenStoreOf(cb_)->db; }

    JournalPosition Position() {
        JournalPosition position;
        EXPECT_EQ(kivohost::store::ReadJournalPosition(Db(), &position), JournalRead::kChanges);
        return position;
    }

    std::vector<DdId> ChangedSince(const JournalPosition& from) {
        std::vector<DdId> changed;
        JournalPosition to;
        EXPECT_EQ(kivohost::store::ReadChangesSince(Db(), from, &changed, &to),
                  JournalRead::kChanges);
        // The end position handed back must be the journal's current one, so that a reader going
        // on from there neither misses a change nor sees one twice.
        EXPECT_EQ(to, Position());
        return changed;
    }
};

TEST_F(ChangeJournalTest, EachWriteNamesTheEntitiesItChanged) {
    CreateAndOpen();
    AddEntity(MakeRecord(101, 3, 15, "Orders"), "Nullable\x01No\x02");
    AddEntity(MakeRecord(102, 3, 15, "Customers"));
    AddEntity(MakeRecord(103, 3, 105, "Order Id"));

    struct Case {
        const char* write;
        void (*act)(ControlBlock* cb);
        std::vector<DdId> changed;
    };
    // The cases build on each other and must keep their order: the second deletes the relationship
    // the first added, and 103 goes last because both need it.
    const Case cases[] = {
        {"a relationship added names both ends",
         [](ControlBlock* cb) { ASSERT_EQ(KIVODBIO_AddRelationship(cb, 101, 103, 41, 0, 0), 0); },
         {101, 103}},
        {"a relationship deleted names both ends",
         [](ControlBlock* cb) {
             ASSERT_EQ(KIVODBIO_DeleteRelationship(cb, 101, 103, 41, 0), 0);
         },
         {101, 103}},
        {"a memo changed names its entity",
         [](ControlBlock* cb) {
             EntityRecord record{};
             // Fills the record from the store first, since ChangeEntity is given the whole record
             // along with the new memo.
             ASSERT_EQ(KIVODBIO_FirstEntityByID(cb, &record, 102, 0), 0);
             char memo[] = "Nullable\x01Yes\x02";
             ASSERT_EQ(KIVODBIO_ChangeEntity(cb, &record, 1, memo, 0), 0);
         },
         {102}},
        {"an entity deleted names itself",
         [](ControlBlock* cb) { ASSERT_EQ(KIVODBIO_DeleteEntity(cb, 103, 0), 0); },
         {103}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.write);
        // Taken anew for each case, so the writes of earlier cases do not count.
        const JournalPosition before = Position();
        c.act(cb_);
        EXPECT_EQ(ChangedSince(before), c.changed);
    }
}

TEST_F(ChangeJournalTest, APositionTheJournalCannotVouchForIsUnknown) {
    CreateAndOpen();
    AddEntity(MakeRecord(101, 3, 15, "Orders"));
    const JournalPosition kept = Position();
    std::vector<DdId> changed;
    JournalPosition to;

    JournalPosition foreign = kept;
    // Only the token differs from a good position, so it must be the token that gives the foreign
    // journal away.
    foreign.token ^= 1;
    EXPECT_EQ(kivohost::store::ReadChangesSince(Db(), foreign, &changed, &to),
              JournalRead::kUnknown)
        << "a position of another database at the same path";

    // Far more writes than the journal keeps, as another program might make them.
    ASSERT_EQ(sqlite3_exec(
                  Db().handle(),
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 70000)"
                  " INSERT INTO change_journal(ddid, token) SELECT 101, random() FROM n",
                  nullptr, nullptr, nullptr),
              SQLITE_OK);
    // All the added rows name 101, yet the answer must not be just 101: rows after the old
    // position are gone, and with them the knowledge of what they named.
    EXPECT_EQ(kivohost::store::ReadChangesSince(Db(), kept, &changed, &to), JournalRead::kUnknown)
        << "a reader the trimming left behind";
    // Neither unknown answer may leave a partial list behind.
    EXPECT_TRUE(changed.empty());
}

}  // namespace
}  // namespace kivotest
