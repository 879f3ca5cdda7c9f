// Definition edit sessions: the lock they hold against other processes and other sessions,
// how each way of ending one changes the store, and that verification finds the result sound.
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_edit.h"
#include "frame/host/kivo_store.h"
#include "tests/verify/store_injection.h"
#include "tests/verify/verify_fixture.h"

namespace verifytest {
namespace {

// Minor type of the one definition in the sample that is not a table.
constexpr int kDataStoreType = 22;
// An even number, so the record kept under the other end carries 44 ^ 1 = 45.
constexpr int kRelTableKeptIn = 44;

constexpr DdId kOrders = 30;     // a table kept in the warehouse
constexpr DdId kWarehouse = 31;  // a data store
constexpr DdId kInvoices = 32;   // another table
constexpr DdId kDrawn = 33;      // a table that the refusals make a symbol stand for
constexpr DdId kSymbol = 34;   // added by the tests that need it

// Builds memo text in which each heading and each value ends in CRLF. The extra text is appended
// as it stands, so it has to bring its own line ends.
std::string GuidMemo(const char* guid, const std::string& more = "") {
    return std::string("[[[GUID]]]\r\n") + guid + "\r\n" + more;
}

// Tests compare the stored memo with this byte for byte. It ends in CRLF, so whatever a save
// appends begins exactly at its size.
const std::string kOrdersMemo =
    GuidMemo("6b29fc40-ca47-1067-b31d-00dd010662da", "[[[Kept In]]]\r\nWarehouse\r\n");

using Record = std::tuple<DdId, DdId, int>;  // (key end, other end, type)

class DefinitionEditTest : public VerifyFixture {
protected:
    // The sample is one data store with three tables kept in it, stated both in each table's memo
    // and as a relationship. One AddRelationship call yields the records of both directions, as
    // the expected sets further down show. The store is opened only after the sample has been
    // written.
    void SetUp() override {
        VerifyFixture::SetUp();
        AddEntity({kMajorDefinition, kDefinitionType, "Orders", kOrders, kOrdersMemo});
        AddEntity({kMajorDefinition, kDataStoreType, "Warehouse", kWarehouse,
                   GuidMemo("7c3a0d51-db58-4178-8c2e-11ee121773eb")});
        AddEntity({kMajorDefinition, kDefinitionType, "Invoices", kInvoices,
                   GuidMemo("8d4b1e62-ec69-4289-9d3f-22ff232884fc",
                            "[[[Kept In]]]\r\nWarehouse\r\n")});
        AddEntity({kMajorDefinition, kDefinitionType, "Drawn", kDrawn,
                   GuidMemo("9e5c2f73-fd7a-439a-8e40-330034399a0d",
                            "[[[Kept In]]]\r\nWarehouse\r\n")});
        AddRelationship(kOrders, kWarehouse, kRelTableKeptIn);
        AddRelationship(kInvoices, kWarehouse, kRelTableKeptIn);
        AddRelationship(kDrawn, kWarehouse, kRelTableKeptIn);
        WriteEncyclopedia();
        OpenStore();
    }

    void TearDown() override {
        Close_dB3_Databases(0);
        VerifyFixture::TearDown();
    }

    void OpenStore() {
        // A failed ASSERT leaves only this helper, not the test or SetUp that called it.
        ASSERT_EQ(Open_dB3_Databases(KIVODBIO_GetControlBlock()->storePath, 0, 0, 1), 0);
    }

    // Two snapshots of one test are compared for equality to show that the steps between them left
    // the store as it was.
    std::string Snapshot() const { return StoreInjection(folder_ + "/kivo.db").Snapshot(); }

    // Verification of the store as the editors left it: its error count.
    int VerifyStore() {
        // Verification runs on the closed store. Reopening afterwards lets the test go on using
        // the edit functions and the control block.
        Close_dB3_Databases(0);
        const int errors = RunVerify(0);
        OpenStore();
        return errors;
    }

    // The entity's name and memo; false when the store has no such entity.
    bool ReadEntity(DdId ddId, std::string* name, std::string* memo) {
        ControlBlock* cb = KIVODBIO_GetControlBlock();
        EntityRecord record{};
        // On a miss, both output strings keep what they held.
        if (KIVODBIO_FirstEntityByID(cb, &record, ddId, 0) != 0) return false;
        std::vector<char> text(kMemoBufferSize);
        // The memo call is given no id, so it has to follow the lookup that found the entity
        // through the same control block. The check is an EXPECT because gtest's ASSERT cannot be
        // used in a function that returns a value; after a failed read the test is marked failed
        // and the function still returns true.
        EXPECT_EQ(KIVODBIO_ReadEntityMemo(cb, text.data(), 0), 0);
        *name = record.name;
        *memo = text.data();
        return true;
    }

    // Every live relationship record that has the entity at either end.
    std::set<Record> RelationshipsOf(DdId ddId) {
        ControlBlock* cb = KIVODBIO_GetControlBlock();
        std::set<Record> found;
        DdId other = 0;
        DdId keyEnd = 0;
        std::uint16_t type = 0;
        // Walks the records of the whole store until a call returns nonzero and picks the matching
        // ones here. The loop has no early exit, so the closing Done call follows every walk.
        for (int result = KIVODBIO_FirstRelationship(cb, &other, &type, &keyEnd, 0, nullptr,
                                                     kRelModeAll, 0);
             result == 0;
             result = KIVODBIO_NextRelationship(cb, &other, &type, &keyEnd, 0, nullptr,
                                                kRelModeAll, 0)) {
            // Records with a nonzero mark are not live and are skipped. For id 30 the record (30,
            // 31, 44) matches by its key end and (31, 30, 45) by its other end.
            if (cb->recordMark == 0 && (keyEnd == ddId || other == ddId))
                found.insert({keyEnd, other, type});
        }
        KIVODBIO_DoneRelationship(cb, &other, &type, &keyEnd, 0, nullptr, kRelModeAll, 0);
        return found;
    }

    int Open(DdId ddId) {
        // Starts at a nonzero value so that the check for 0 proves the call wrote to it. That is
        // expected of refused opens as well as successful ones.
        KivoWindow cell = 7;
        const int result = KivoS_OpenDefinition(ddId, 0, &cell);
        EXPECT_EQ(cell, 0u);
        return result;
    }
};

// With numbers: (30, 31, 44) and its mirror (31, 30, 45). A sound store holds both or neither.
const std::set<Record> kOrdersRelationships = {
    {kOrders, kWarehouse, kRelTableKeptIn}, {kWarehouse, kOrders, kRelTableKeptIn ^ 1}};

// The baseline for the other tests: errors found after an edit can then be put down to the edit.
TEST_F(DefinitionEditTest, TheSampleIsSoundBeforeAnyEdit) { EXPECT_EQ(VerifyStore(), 0); }

TEST_F(DefinitionEditTest, SaveWritesTheMemoBackWithTheTimeOfTheSave) {
    ASSERT_EQ(Open(kOrders), 0);
    ASSERT_EQ(ExecutedIdKivoEditSession(kOrders, 1, kEditSave, ""), 1);
    std::string name;
    std::string memo;
    ASSERT_TRUE(ReadEntity(kOrders, &name, &memo));
    EXPECT_EQ(name, "Orders");
    // A reverse search limited to position 0 is a prefix test: the old memo must survive unchanged
    // in front of the marker.
    ASSERT_EQ(memo.rfind(kOrdersMemo, 0), 0u) << memo;
    // Nine characters of marker plus the carriage return make ten. The time that follows varies
    // from run to run and is not compared.
    EXPECT_EQ(memo.substr(kOrdersMemo.size(), 10), "[[[~T~]]]\r");

    // A second save replaces the marker rather than adding one.
    ASSERT_EQ(Open(kOrders), 0);
    // This needed a new open, because the first save ended its session.
    ASSERT_EQ(ExecutedIdKivoEditSession(kOrders, 1, kEditSave, ""), 1);
    ASSERT_TRUE(ReadEntity(kOrders, &name, &memo));
    // The first and the last occurrence coincide only if the marker is not there twice.
    EXPECT_EQ(memo.find("~T~"), memo.rfind("~T~"));
    EXPECT_EQ(RelationshipsOf(kOrders), kOrdersRelationships);
    EXPECT_EQ(VerifyStore(), 0);
}

TEST_F(DefinitionEditTest, CancelWritesNothing) {
    // Taken before the open, so the test also shows that opening by itself writes nothing.
    const std::string before = Snapshot();
    ASSERT_EQ(Open(kOrders), 0);
    EXPECT_EQ(ExecutedIdKivoEditSession(kOrders, 0, kEditCancel, ""), 1);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(DefinitionEditTest, RenameKeepsTheMemoAndEveryRelationship) {
    ASSERT_EQ(Open(kOrders), 0);
    char name[kEditNameBufferSize];
    ASSERT_EQ(GetNameIdKivoEditSession(kOrders, name), 1);
    EXPECT_STREQ(name, "Orders");
    ASSERT_EQ(ExecutedIdKivoEditSession(kOrders, 1, kEditRename, "K7-REN-0F8FAD5B"), 1);
    std::string stored;
    std::string memo;
    ASSERT_TRUE(ReadEntity(kOrders, &stored, &memo));
    EXPECT_EQ(stored, "K7-REN-0F8FAD5B");
    // An exact match: unlike a save, a rename adds no time marker.
    EXPECT_EQ(memo, kOrdersMemo);
    EXPECT_EQ(RelationshipsOf(kOrders), kOrdersRelationships);
    EXPECT_EQ(VerifyStore(), 0);
}

TEST_F(DefinitionEditTest, DeleteRemovesTheDefinitionAndBothRecordsOfItsRelationships) {
    ASSERT_EQ(Open(kOrders), 0);
    // Delete goes with a commit value of 0; the pair of 1 and delete is among the refused cases
    // below.
    ASSERT_EQ(ExecutedIdKivoEditSession(kOrders, 0, kEditDelete, ""), 1);
    std::string name;
    std::string memo;
    EXPECT_FALSE(ReadEntity(kOrders, &name, &memo));
    EXPECT_TRUE(RelationshipsOf(kOrders).empty());
    // Seen from the warehouse, six records existed before, two for each table. The four of the
    // other tables must remain.
    EXPECT_EQ(RelationshipsOf(kWarehouse),
              (std::set<Record>{{kInvoices, kWarehouse, kRelTableKeptIn},
                                      {kWarehouse, kInvoices, kRelTableKeptIn ^ 1},
                                      {kDrawn, kWarehouse, kRelTableKeptIn},
                                      {kWarehouse, kDrawn, kRelTableKeptIn ^ 1}}));
    EXPECT_EQ(VerifyStore(), 0);
}

// An action that cannot be done leaves the store as it was and the session open, so that
// the caller can still cancel it.
TEST_F(DefinitionEditTest, RefusedActionsChangeNothingAndKeepTheSessionOpen) {
    // One character over the limit. The case table keeps only a pointer into this string, so it
    // must outlive the loop.
    const std::string tooLong(kEntityNameMax + 1, 'N');
    struct Case {
        const char* what;
        DdId ddId;
        int commit;
        int action;
        const char* name;
    };
    const Case cases[] = {
        {"a name another table carries", kOrders, 1, kEditRename, "Invoices"},
        {"an empty name", kOrders, 1, kEditRename, ""},
        {"a name longer than a name may be", kOrders, 1, kEditRename, tooLong.c_str()},
        {"a definition a symbol stands for", kDrawn, 0, kEditDelete, ""},
        {"a pair that is no action", kOrders, 1, kEditDelete, ""},
    };
    ControlBlock* cb = KIVODBIO_GetControlBlock();
    // Both directions are added by hand, before the snapshot, so they belong to the expected
    // state. No entity is added for the symbol here: the refusal has to come from the relationship
    // records alone.
    ASSERT_EQ(KIVODBIO_AddRelationship(cb, kSymbol, kDrawn, kRelSymbolToDefinition, 0, 0), 0);
    ASSERT_EQ(KIVODBIO_AddRelationship(cb, kDrawn, kSymbol, kRelSymbolToDefinition ^ 1, 0, 0), 0);
    const std::string before = Snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Open(c.ddId), 0);
        EXPECT_EQ(ExecutedIdKivoEditSession(c.ddId, c.commit, c.action, c.name), 0);
        EXPECT_EQ(Snapshot(), before);
        char name[kEditNameBufferSize];
        EXPECT_EQ(GetNameIdKivoEditSession(c.ddId, name), 1) << "still open";
        // Cancelling frees the definition for the next round; four of the five cases open the same
        // one.
        EXPECT_EQ(ExecutedIdKivoEditSession(c.ddId, 0, kEditCancel, ""), 1);
    }
}

// The memo is the last thing a delete removes: when that fails, the relationship records and
// the entity already removed in the same call come back.
TEST_F(DefinitionEditTest, ADeleteThatFailsHalfwayChangesNothing) {
    ASSERT_EQ(Open(kOrders), 0);
    // Taken before the injection goes in and compared after it is taken out, so the injection
    // itself cannot show up as a difference.
    const std::string before = Snapshot();
    StoreInjection injection(folder_ + "/kivo.db");
    injection.Inject(FailingRead::kMemo, kOrders);
    EXPECT_EQ(ExecutedIdKivoEditSession(kOrders, 0, kEditDelete, ""), 0);
    injection.Remove();
    EXPECT_EQ(Snapshot(), before);
    // The same session now completes the same delete, which shows that the failure left the
    // session usable.
    EXPECT_EQ(ExecutedIdKivoEditSession(kOrders, 0, kEditDelete, ""), 1) << "still open";
}

TEST_F(DefinitionEditTest, WithoutASessionEveryEndIsUnavailable) {
    // Filled beforehand so that the empty string afterwards proves the call clears the buffer even
    // when it returns 0.
    char name[kEditNameBufferSize] = "stale";
    EXPECT_EQ(GetNameIdKivoEditSession(kOrders, name), 0);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(ExecutedIdKivoEditSession(kOrders, 1, kEditSave, ""), 0);
    EXPECT_EQ(ExecutedIdKivoEditSession(kOrders, 0, kEditCancel, ""), 0);

    ASSERT_EQ(Open(kOrders), 0);
    ASSERT_EQ(ExecutedIdKivoEditSession(kOrders, 0, kEditCancel, ""), 1);
    EXPECT_EQ(ExecutedIdKivoEditSession(kOrders, 0, kEditCancel, ""), 0) << "ended already";
}

TEST_F(DefinitionEditTest, OnlyDefinitionsThatExistAreOpened) {
    EntityRecord symbol{};
    symbol.ddId = kSymbol;
    symbol.majorType = kMajorSymbol;
    symbol.minorType = kSymbolType;
    symbol.typeNumber = kSymbolType;
    // Carries the same name as a table in the sample, but its major type is not that of a
    // definition, so opening it by id must be refused.
    std::strcpy(symbol.name, "Drawn");
    ASSERT_EQ(Add_dB_Entity(KIVODBIO_GetControlBlock(), &symbol, "", 0), 0);
    EXPECT_EQ(Open(999), kStoreMissing);
    EXPECT_EQ(Open(kSymbol), kStoreMissing) << "not a definition";
    ASSERT_EQ(Open(kOrders), 0) << "a refused open keeps no lock";
    EXPECT_EQ(ExecutedIdKivoEditSession(kOrders, 0, kEditCancel, ""), 1);
}

TEST_F(DefinitionEditTest, ADefinitionDeletedBehindTheSessionCannotBeSaved) {
    ASSERT_EQ(Open(kOrders), 0);
    // Removes the entity directly through the store while the session stays open. Save and delete
    // then return 0, yet cancel still returns 1, since ending a session does not depend on the
    // entity being there.
    ASSERT_EQ(KIVODBIO_DeleteEntity(KIVODBIO_GetControlBlock(), kOrders, 0), 0);
    EXPECT_EQ(ExecutedIdKivoEditSession(kOrders, 1, kEditSave, ""), 0);
    EXPECT_EQ(ExecutedIdKivoEditSession(kOrders, 0, kEditDelete, ""), 0);
    EXPECT_EQ(ExecutedIdKivoEditSession(kOrders, 0, kEditCancel, ""), 1);
}

TEST_F(DefinitionEditTest, AnOpenDefinitionIsLockedForEveryOtherSession) {
    ASSERT_EQ(Open(kOrders), 0);
    EXPECT_EQ(Open(kOrders), 1) << "another session of this process";
    EXPECT_EQ(Open(kInvoices), 0) << "each definition its own lock";
    ASSERT_EQ(ExecutedIdKivoEditSession(kOrders, 0, kEditCancel, ""), 1);
    ASSERT_EQ(ExecutedIdKivoEditSession(kInvoices, 0, kEditCancel, ""), 1);

    // A second process holds the definition open until the parent lets it end.
    int ready[2];
    int go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    // Both sessions were cancelled before this point, so the child inherits none and has to take
    // the lock itself.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The result travels as one byte because a gtest failure recorded in the child would not
        // reach the parent. The child then leaves through _exit, so it runs neither the rest of
        // the test nor the fixture's TearDown.
        const char opened = KivoS_OpenDefinition(kOrders, 0, nullptr) == 0 ? 'o' : 'x';
        char c;
        (void)!::write(ready[1], &opened, 1);
        (void)!::read(go[0], &c, 1);
        ::_exit(0);
    }
    char opened = 0;
    // Blocks until the child has tried its open, so the checks that follow cannot run ahead of the
    // lock.
    ASSERT_EQ(::read(ready[0], &opened, 1), 1);
    EXPECT_EQ(opened, 'o');
    EXPECT_EQ(Open(kOrders), 1) << "held by the other process";
    EXPECT_EQ(ExecutedIdKivoEditSession(kOrders, 1, kEditSave, ""), 0) << "nothing opened here";
    (void)!::write(go[1], "g", 1);
    // The child never cancels its session. Waiting for its end is what makes the last open below
    // certain to find the lock released.
    int status = 0;
    ::waitpid(child, &status, 0);
    for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);

    EXPECT_EQ(Open(kOrders), 0) << "free once its holder ended";
    EXPECT_EQ(ExecutedIdKivoEditSession(kOrders, 0, kEditCancel, ""), 1);
}

}  // namespace
}  // namespace verifytest
