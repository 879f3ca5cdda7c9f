/*
 * Checks how entities are walked, looked up and renamed through the control block. FirstEntity and
 * NextEntity deliver records in the order major type, minor type, name, ddId, filtered by a mask
 * built from one table per class. The position belongs to the control block, so lookups and writes
 * made between two calls go through the same state, and the tests fix what the next call then
 * delivers. The largest test builds the expected order in memory and compares it with the store,
 * also while reads are made to fail. The last one covers name lookup and the rename that must not
 * create duplicates.
 */
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_edit.h"
#include "tests/store/store_fixture.h"
#include "tests/verify/store_injection.h"

namespace kivotest {
namespace {

// The index is the minor type and a nonzero entry selects it. With no types given the result
// selects nothing, which is not the same argument as a null table.
std::vector<unsigned char> Table(std::size_t size, std::initializer_list<int> selected = {}) {
    std::vector<unsigned char> table(size, 0);
    for (int type : selected)
        table[static_cast<std::size_t>(type)] = 1;
    return table;
}

std::vector<unsigned char> AllOf(std::size_t size) {
    return std::vector<unsigned char>(size, 1);
}

// Adds a complete walk and a mask for everything to the store fixture, so that most tests can
// compare a plain list of ids.
class EntityIterationTest : public StoreTest {
protected:
    // Every ddId the iteration delivers, in order.
    std::vector<DdId> Collect(const EntityTypeMask& mask, const char* startName = "") {
        std::vector<DdId> ids;
        EntityRecord record{};
        // The start name and the mask are passed again with every call and have to stay the same
        // during one walk.
        for (int rc = KIVODBIO_FirstEntity(cb_, &record, startName, 0, 0, &mask, 0); rc == 0;
             rc = KIVODBIO_NextEntity(cb_, &record, startName, 0, 0, &mask, 0)) {
            ids.push_back(+record.ddId);
        }
        // The walk is closed even after it ran to its end, so the next one starts without
        // leftovers.
        KIVODBIO_DoneEntity(cb_, &record, startName, 0, 0, &mask, 0);
        return ids;
    }

    // With all three tables full the walk is a scan of everything, which also delivers records
    // whose major type belongs to no class.
    EntityTypeMask Everything() {
        auto d = AllOf(kDiagramTypeTableSize), s = AllOf(kSymbolTypeTableSize),
             f = AllOf(kDefinitionTypeTableSize);
        EntityTypeMask mask{};
        KIVODBIO_FullMask(&mask, d.data(), s.data(), f.data());
        return mask;
    }
};

TEST_F(EntityIterationTest, DeliversInKeyOrderWithBinaryNames) {
    CreateAndOpen();
    AddEntity(MakeRecord(7, 3, 5, "b"));
    AddEntity(MakeRecord(6, 1, 2, "z"));
    AddEntity(MakeRecord(5, 1, 1, "b"));
    AddEntity(MakeRecord(9, 1, 1, "a"));
    AddEntity(MakeRecord(3, 1, 1, "a"));
    AddEntity(MakeRecord(4, 2, 7, "x"));
    AddEntity(MakeRecord(8, 1, 1, "B"));
    // Names compare by byte value, so "B" (8) comes before "a". The two entities named "a" are
    // ordered by ddId, 3 before 9, and "b" (5) ends type 1. Then follow type 2 (6) and the major
    // types 2 (4) and 3 (7), although 7 was added first.
    EXPECT_EQ(Collect(Everything()), (std::vector<DdId>{8, 3, 9, 5, 6, 4, 7}));
}

TEST_F(EntityIterationTest, MaskSelectsClassesAndTypes) {
    CreateAndOpen();
    AddEntity(MakeRecord(1, 1, 1, "d1"));
    AddEntity(MakeRecord(2, 1, 2, "d2"));
    AddEntity(MakeRecord(3, 2, 7, "s7"));
    AddEntity(MakeRecord(4, 3, 5, "f5"));
    // 1386 is the last minor type the definition table covers, so this entity tests its upper end.
    AddEntity(MakeRecord(5, 3, 1386, "f1386"));
    AddEntity(MakeRecord(6, 0, 0, "faulty"));  // faulty major type: only a full scan sees it

    const auto allD = AllOf(kDiagramTypeTableSize), allS = AllOf(kSymbolTypeTableSize),
               allF = AllOf(kDefinitionTypeTableSize);
    const auto onlyD2 = Table(kDiagramTypeTableSize, {2});
    const auto onlyF1386 = Table(kDefinitionTypeTableSize, {1386});
    const auto noneF = Table(kDefinitionTypeTableSize);
    struct Case {
        const char* what;
        // A null table leaves the class out. A table of zeros has the same result for its class,
        // but the empty definition table also shows that the walk is then no longer a full scan:
        // entity 6 is missing.
        const unsigned char *d, *s, *f;
        std::vector<DdId> expected;
    } cases[] = {
        {"everything", allD.data(), allS.data(), allF.data(), {6, 1, 2, 3, 4, 5}},
        {"diagrams only", allD.data(), nullptr, nullptr, {1, 2}},
        {"definitions only", nullptr, nullptr, allF.data(), {4, 5}},
        {"one diagram type", onlyD2.data(), nullptr, nullptr, {2}},
        {"diagram type and last definition type", onlyD2.data(), nullptr, onlyF1386.data(), {2, 5}},
        {"diagrams and symbols, empty definition table",
         allD.data(),
         allS.data(),
         noneF.data(),
         {1, 2, 3}},
        {"nothing", nullptr, nullptr, nullptr, {}},
    };
    for (const auto& c : cases) {
        EntityTypeMask mask{};
        ASSERT_EQ(KIVODBIO_FullMask(&mask, c.d, c.s, c.f), &mask);
        EXPECT_EQ(Collect(mask), c.expected) << c.what;
    }
}

TEST_F(EntityIterationTest, StartNameSkipsEarlierNamesOfTheFirstType) {
    CreateAndOpen();
    AddEntity(MakeRecord(1, 1, 1, "alpha"));
    AddEntity(MakeRecord(2, 1, 1, "beta"));
    AddEntity(MakeRecord(3, 1, 2, "aardvark"));
    // The start name counts for the first type only: "alpha" is before "b" and is skipped, while
    // "aardvark" of type 2 is delivered.
    EXPECT_EQ(Collect(Everything(), "b"), (std::vector<DdId>{2, 3}));
    EXPECT_EQ(Collect(Everything(), ""), (std::vector<DdId>{1, 2, 3}));
}

TEST_F(EntityIterationTest, ContinuesAfterWritesBetweenCalls) {
    struct Case {
        const char* what;
        std::function<void(ControlBlock*)> write;  // made while "b" (ddId 2) is current
        std::vector<DdId> rest;
    };
    // The walk goes on from the key last delivered, not from a row or a list read in advance. So
    // "b" renamed to "e" lies ahead and is delivered again after "d", renamed to "0" it lies
    // behind and is not, and a new "bb" comes up before "c".
    const Case cases[] = {
        {"delete the current entity",
         [](ControlBlock* cb) { KIVODBIO_DeleteEntity(cb, 2, 0); },
         {3, 4}},
        {"delete the next entity", [](ControlBlock* cb) { KIVODBIO_DeleteEntity(cb, 3, 0); }, {4}},
        {"rename the current entity behind the rest",
         [](ControlBlock* cb) {
             // The record is built anew with ddId 2, which is what ties the change to the existing
             // entity.
             EntityRecord r = MakeRecord(2, 3, 1, "e");
             KIVODBIO_ChangeEntity(cb, &r, 0, "", 0);
         },
         {3, 4, 2}},
        {"rename the current entity before itself",
         [](ControlBlock* cb) {
             EntityRecord r = MakeRecord(2, 3, 1, "0");
             KIVODBIO_ChangeEntity(cb, &r, 0, "", 0);
         },
         {3, 4}},
        {"add before the current key",
         [](ControlBlock* cb) {
             EntityRecord r = MakeRecord(5, 3, 1, "aa");
             Add_dB_Entity(cb, &r, "", 0);
         },
         {3, 4}},
        {"add after the current key",
         [](ControlBlock* cb) {
             EntityRecord r = MakeRecord(5, 3, 1, "bb");
             Add_dB_Entity(cb, &r, "", 0);
         },
         {5, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each write changes the store, so every case begins again with the same four entities.
        TearDown();
        SetUp();
        CreateAndOpen();
        AddEntity(MakeRecord(1, 3, 1, "a"));
        AddEntity(MakeRecord(2, 3, 1, "b"));
        AddEntity(MakeRecord(3, 3, 1, "c"));
        AddEntity(MakeRecord(4, 3, 1, "d"));
        const EntityTypeMask mask = Everything();
        EntityRecord record{};
        ASSERT_EQ(KIVODBIO_FirstEntity(cb_, &record, "", 0, 0, &mask, 0), 0);
        // Two steps make "b" the current entity, which the expected lists take as their starting
        // point.
        ASSERT_EQ(KIVODBIO_NextEntity(cb_, &record, "", 0, 0, &mask, 0), 0);
        ASSERT_EQ(+record.ddId, 2u);
        c.write(cb_);
        std::vector<DdId> rest;
        while (KIVODBIO_NextEntity(cb_, &record, "", 0, 0, &mask, 0) == 0)
            rest.push_back(+record.ddId);
        EXPECT_EQ(rest, c.rest);
        // Calling again after the end must not start the walk over.
        EXPECT_NE(KIVODBIO_NextEntity(cb_, &record, "", 0, 0, &mask, 0), 0) << "stays at the end";
    }
}

TEST_F(EntityIterationTest, RepositionPutsTheIterationBackAfterALookup) {
    CreateAndOpen();
    AddEntity(MakeRecord(1, 3, 1, "a"));
    AddEntity(MakeRecord(2, 3, 1, "b"));
    AddEntity(MakeRecord(3, 3, 1, "c"));
    const EntityTypeMask mask = Everything();
    EntityRecord record{}, other{};
    ASSERT_EQ(KIVODBIO_FirstEntity(cb_, &record, "", 0, 0, &mask, 0), 0);
    // The lookup uses the same control block and makes entity 3 the current one, so the walk has
    // to be put back before it can go on.
    ASSERT_EQ(KIVODBIO_FirstEntityByID(cb_, &other, 3, 0), 0);
    // The full key and the ddId are given, because names can repeat within a type. From "a" with
    // ddId 1 the next entity is "b".
    EXPECT_EQ(KIVODBIO_RepositionEntity(cb_, "a", 3, 1, &mask, 1, 0), 0);
    ASSERT_EQ(KIVODBIO_NextEntity(cb_, &record, "", 0, 0, &mask, 0), 0);
    EXPECT_EQ(+record.ddId, 2u);

    // A key the entity no longer has: reported, and the iteration goes on behind that key.
    EXPECT_NE(KIVODBIO_RepositionEntity(cb_, "a", 3, 1, &mask, 2, 0), 0);
    ASSERT_EQ(KIVODBIO_NextEntity(cb_, &record, "", 0, 0, &mask, 0), 0);
    EXPECT_EQ(+record.ddId, 2u);
    // The key sorts behind all three entities, so nothing is left to deliver.
    EXPECT_NE(KIVODBIO_RepositionEntity(cb_, "zz", 3, 1, &mask, 99, 0), 0);
    EXPECT_NE(KIVODBIO_NextEntity(cb_, &record, "", 0, 0, &mask, 0), 0);
}

// More entities than one read of the database gives, many of one name, some without a memo:
// every selected one is delivered once, in key order, with its own memo, and a failure of
// one row or one memo is that row's or that memo's alone.
TEST_F(EntityIterationTest, ReadsManyEntitiesInKeyOrderWithTheirMemos) {
    using verifytest::FailingRead;
    struct Expected {
        int major, type;
        std::string name;
        DdId ddId;
        std::string memo;
    };
    CreateAndOpen();
    std::vector<Expected> all;
    for (int i = 0; i < 200; ++i) {
        // The classes alternate and the type changes after every three entities. For i = 7 this
        // gives major type 2, type 1, name "n49" and memo "memo 7".
        const int major = 1 + i % 3;
        const int type = 1 + (i / 3) % 2;
        // Every fourth entity is called "line", so only the ddId orders those within a type. For
        // the rest, 7 and 200 have no common factor, so i * 7 % 200 gives distinct numbers in an
        // order unlike that of creation.
        const std::string name = i % 4 == 0 ? "line" : "n" + std::to_string(i * 7 % 200);
        const std::string memo = i % 5 == 0 ? "" : "memo " + std::to_string(i);
        // With ddId 0 the store assigns the number itself. The expected list relies on a new store
        // counting up from 1, so entity i gets i + 1.
        AddEntity(MakeRecord(0, major, type, name.c_str()), memo.c_str());
        all.push_back({major, type, name, static_cast<DdId>(i + 1), memo});
    }
    // This repeats the store's key order. Strings compare byte by byte, so "n14" comes before
    // "n7".
    std::sort(all.begin(), all.end(), [](const Expected& a, const Expected& b) {
        return std::tie(a.major, a.type, a.name, a.ddId) <
               std::tie(b.major, b.type, b.name, b.ddId);
    });
    constexpr DdId kFailing = 101;
    long long failingMemo = 0;
    {
        sqlite3* db = nullptr;
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_open_v2((Folder() + "/kivo.db").c_str(), &db, SQLITE_OPEN_READONLY,
                                  nullptr),
                  SQLITE_OK);
        sqlite3_prepare_v2(db, "SELECT memoref FROM entity WHERE ddid = 101", -1, &stmt, nullptr);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        failingMemo = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }

    const auto twoD = Table(kDiagramTypeTableSize, {2}), twoS = Table(kSymbolTypeTableSize, {2}),
               twoF = Table(kDefinitionTypeTableSize, {2});
    const auto allD = AllOf(kDiagramTypeTableSize), allS = AllOf(kSymbolTypeTableSize),
               allF = AllOf(kDefinitionTypeTableSize);
    struct Case {
        const char* what;
        const unsigned char *d, *s, *f;
        // False walks without touching a memo, which shows that delivery does not depend on the
        // memos being read.
        bool readMemos;
        FailingRead failing;
        long long failingKey;  // 0: nothing fails
    };
    const Case cases[] = {
        {"everything, with memos", allD.data(), allS.data(), allF.data(),
         true, FailingRead::kMemo, 0},
        {"everything, without memos", allD.data(), allS.data(),
         allF.data(), false, FailingRead::kMemo, 0},
        {"type 2 of each class", twoD.data(), twoS.data(), twoF.data(), true, FailingRead::kMemo,
         0},
        {"diagrams and definitions", allD.data(), nullptr, allF.data(), true, FailingRead::kMemo,
         0},
        {"one memo fails", allD.data(), allS.data(), allF.data(), true,
         FailingRead::kMemo, failingMemo},
        {"one entity fails", allD.data(), allS.data(), allF.data(), true,
         FailingRead::kEntityRow, kFailing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EntityTypeMask mask{};
        KIVODBIO_FullMask(&mask, c.d, c.s, c.f);
        // The two arrays run in parallel: the place of a major type in the first is the place of
        // its table in the second.
        const int classes[] = {kMajorDiagram, kMajorSymbol, kMajorDefinition};
        const unsigned char* tables[] = {c.d, c.s, c.f};
        // The injection is tied to the database file of this case and is removed before the
        // results are compared.
        verifytest::StoreInjection injection(Folder() + "/kivo.db");
        if (c.failingKey != 0) injection.Inject(c.failing, c.failingKey);

        std::vector<DdId> ids, expectedIds;
        std::vector<std::string> memos, expectedMemos;
        for (const Expected& e : all) {
            const auto at = std::find(std::begin(classes), std::end(classes), e.major);
            const unsigned char* table = tables[at - std::begin(classes)];
            if (table == nullptr || table[e.type] == 0) continue;
            // A row that cannot be read ends the walk, so nothing behind it is expected. The rows
            // before it still are, even if the store fetches several at a time.
            if (c.failing == FailingRead::kEntityRow && e.ddId == kFailing) break;
            expectedIds.push_back(e.ddId);
            if (c.readMemos) {
                // The cases without a failure also carry kMemo, so the key must be nonzero as well
                // before a failed memo is expected.
                expectedMemos.push_back(c.failing == FailingRead::kMemo && e.ddId == kFailing &&
                                                c.failingKey != 0
                                            ? "failed"
                                            : e.memo);
            }
        }
        EntityRecord record{};
        // The result code is declared outside the loop because its last value tells a normal end
        // from a failure.
        int rc = KIVODBIO_FirstEntity(cb_, &record, "", 0, 0, &mask, 0);
        for (; rc == 0; rc = KIVODBIO_NextEntity(cb_, &record, "", 0, 0, &mask, 0)) {
            ids.push_back(+record.ddId);
            if (!c.readMemos) continue;
            char memo[kMemoBufferSize] = {};
            // The call names no entity: it reads the memo of the one just delivered, so it must
            // come before the next NextEntity. Only a store failure counts as failed; otherwise
            // the zeroed buffer yields an empty string when no text was written.
            const int read = KIVODBIO_ReadEntityMemo(cb_, memo, 0);
            memos.push_back(IsStoreFailure(read) ? "failed" : memo);
        }
        KIVODBIO_DoneEntity(cb_, &record, "", 0, 0, &mask, 0);
        injection.Remove();
        EXPECT_EQ(ids, expectedIds);
        EXPECT_EQ(memos, expectedMemos);
        if (c.failing == FailingRead::kEntityRow && c.failingKey != 0) {
            EXPECT_TRUE(IsStoreFailure(rc)) << rc;
        } else {
            // A walk that is merely finished gives exactly kStoreEnd. A failed memo does not
            // change that, as it is reported by the memo call alone.
            EXPECT_EQ(rc, kStoreEnd);
        }
    }
}

TEST_F(EntityIterationTest, DuplicateNamesAreRenamedIntoFreeNames) {
    CreateAndOpen();
    AddEntity(MakeRecord(1, 1, 4, "A"));
    AddEntity(MakeRecord(2, 1, 4, "A"));
    AddEntity(MakeRecord(3, 1, 4, "A_1"));
    AddEntity(MakeRecord(4, 1, 5, "A"));
    DdId found = 0;
    // Here a nonzero result means the name exists. Quotes around the name are not part of it, so
    // this finds entity 3.
    EXPECT_NE(ddGetNameExist("\"A_1\"", 1, 4, 0, &found), 0);
    EXPECT_EQ(found, 3u);
    // The minor type belongs to the key: "A" of type 5 is entity 4, not one of the two with type
    // 4.
    EXPECT_NE(ddGetNameExist("A", 1, 5, 0, &found), 0);
    EXPECT_EQ(found, 4u);
    EXPECT_EQ(ddGetNameExist("A_2", 1, 4, 0, &found), 0);
    EXPECT_EQ(ddGetNameExist("a", 1, 4, 0, &found), 0) << "case counts";

    KivoKey oldKey{}, newKey{}, wrongKey{};
    oldKey.majorType = newKey.majorType = wrongKey.majorType = 1;
    oldKey.minorType = newKey.minorType = 4;
    wrongKey.minorType = 5;
    std::strcpy(oldKey.name, "A");
    std::strcpy(wrongKey.name, "A");
    std::strcpy(newKey.name, "A_1");
    // RemoteRename gives 0 when it refuses and nonzero when it has renamed, the reverse of the
    // KIVODBIO calls, where 0 is success.
    EXPECT_EQ(RemoteRename(2, &oldKey, &newKey), 0) << "A_1 is taken";
    std::strcpy(newKey.name, "A_2");
    EXPECT_EQ(RemoteRename(2, &wrongKey, &newKey), 0) << "old key has another type";
    // Both conditions hold now: the old key matches entity 2 and "A_2" is free within type 4.
    EXPECT_NE(RemoteRename(2, &oldKey, &newKey), 0);
    EntityRecord record{};
    ASSERT_EQ(KIVODBIO_FirstEntityByID(cb_, &record, 2, 0), 0);
    EXPECT_STREQ(record.name, "A_2");
    // The old key has to match the current name, so repeating a rename that has succeeded is
    // refused.
    EXPECT_EQ(RemoteRename(2, &oldKey, &newKey), 0) << "no longer named A";
}

}  // namespace
}  // namespace kivotest
