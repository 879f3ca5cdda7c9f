#include <functional>
#include <vector>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_edit.h"
#include "tests/store/store_fixture.h"

namespace kivotest {
namespace {

std::vector<unsigned char> Table(std::size_t size, std::initializer_list<int> selected = {}) {
    std::vector<unsigned char> table(size, 0);
    for (int type : selected)
        table[static_cast<std::size_t>(type)] = 1;
    return table;
}

std::vector<unsigned char> AllOf(std::size_t size) {
    return std::vector<unsigned char>(size, 1);
}

class EntityIterationTest : public StoreTest {
protected:
    // Every ddId the iteration delivers, in order.
    std::vector<DdId> Collect(const EntityTypeMask& mask, const char* startName = "") {
        std::vector<DdId> ids;
        EntityRecord record{};
        for (int rc = KIVODBIO_FirstEntity(cb_, &record, startName, 0, 0, &mask, 0); rc == 0;
             rc = KIVODBIO_NextEntity(cb_, &record, startName, 0, 0, &mask, 0)) {
            ids.push_back(+record.ddId);
        }
        KIVODBIO_DoneEntity(cb_, &record, startName, 0, 0, &mask, 0);
        return ids;
    }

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
    EXPECT_EQ(Collect(Everything()), (std::vector<DdId>{8, 3, 9, 5, 6, 4, 7}));
}

TEST_F(EntityIterationTest, MaskSelectsClassesAndTypes) {
    CreateAndOpen();
    AddEntity(MakeRecord(1, 1, 1, "d1"));
    AddEntity(MakeRecord(2, 1, 2, "d2"));
    AddEntity(MakeRecord(3, 2, 7, "s7"));
    AddEntity(MakeRecord(4, 3, 5, "f5"));
    AddEntity(MakeRecord(5, 3, 1386, "f1386"));
    AddEntity(MakeRecord(6, 0, 0, "faulty"));  // faulty major type: only a full scan sees it

    const auto allD = AllOf(kDiagramTypeTableSize), allS = AllOf(kSymbolTypeTableSize),
               allF = AllOf(kDefinitionTypeTableSize);
    const auto onlyD2 = Table(kDiagramTypeTableSize, {2});
    const auto onlyF1386 = Table(kDefinitionTypeTableSize, {1386});
    const auto noneF = Table(kDefinitionTypeTableSize);
    struct Case {
        const char* what;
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
    EXPECT_EQ(Collect(Everything(), "b"), (std::vector<DdId>{2, 3}));
    EXPECT_EQ(Collect(Everything(), ""), (std::vector<DdId>{1, 2, 3}));
}

TEST_F(EntityIterationTest, ContinuesAfterWritesBetweenCalls) {
    struct Case {
        const char* what;
        std::function<void(ControlBlock*)> write;  // made while "b" (ddId 2) is current
        std::vector<DdId> rest;
    };
    const Case cases[] = {
        {"delete the current entity",
         [](ControlBlock* cb) { KIVODBIO_DeleteEntity(cb, 2, 0); },
         {3, 4}},
        {"delete the next entity", [](ControlBlock* cb) { KIVODBIO_DeleteEntity(cb, 3, 0); }, {4}},
        {"rename the current entity behind the rest",
         [](ControlBlock* cb) {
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
        ASSERT_EQ(KIVODBIO_NextEntity(cb_, &record, "", 0, 0, &mask, 0), 0);
        ASSERT_EQ(+record.ddId, 2u);
        c.write(cb_);
        std::vector<DdId> rest;
        while (KIVODBIO_NextEntity(cb_, &record, "", 0, 0, &mask, 0) == 0)
            rest.push_back(+record.ddId);
        EXPECT_EQ(rest, c.rest);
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
    ASSERT_EQ(KIVODBIO_FirstEntityByID(cb_, &other, 3, 0), 0);
    EXPECT_EQ(KIVODBIO_RepositionEntity(cb_, "a", 3, 1, &mask, 1, 0), 0);
    ASSERT_EQ(KIVODBIO_NextEntity(cb_, &record, "", 0, 0, &mask, 0), 0);
    EXPECT_EQ(+record.ddId, 2u);

    // A key the entity no longer has: reported, and the iteration goes on behind that key.
    EXPECT_NE(KIVODBIO_RepositionEntity(cb_, "a", 3, 1, &mask, 2, 0), 0);
    ASSERT_EQ(KIVODBIO_NextEntity(cb_, &record, "", 0, 0, &mask, 0), 0);
    EXPECT_EQ(+record.ddId, 2u);
    EXPECT_NE(KIVODBIO_RepositionEntity(cb_, "zz", 3, 1, &mask, 99, 0), 0);
    EXPECT_NE(KIVODBIO_NextEntity(cb_, &record, "", 0, 0, &mask, 0), 0);
}

TEST_F(EntityIterationTest, DuplicateNamesAreRenamedIntoFreeNames) {
    CreateAndOpen();
    AddEntity(MakeRecord(1, 1, 4, "A"));
    AddEntity(MakeRecord(2, 1, 4, "A"));
    AddEntity(MakeRecord(3, 1, 4, "A_1"));
    AddEntity(MakeRecord(4, 1, 5, "A"));
    DdId found = 0;
    EXPECT_NE(ddGetNameExist("\"A_1\"", 1, 4, 0, &found), 0);
    EXPECT_EQ(found, 3u);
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
    EXPECT_EQ(RemoteRename(2, &oldKey, &newKey), 0) << "A_1 is taken";
    std::strcpy(newKey.name, "A_2");
    EXPECT_EQ(RemoteRename(2, &wrongKey, &newKey), 0) << "old key has another type";
    EXPECT_NE(RemoteRename(2, &oldKey, &newKey), 0);
    EntityRecord record{};
    ASSERT_EQ(KIVODBIO_FirstEntityByID(cb_, &record, 2, 0), 0);
    EXPECT_STREQ(record.name, "A_2");
    EXPECT_EQ(RemoteRename(2, &oldKey, &newKey), 0) << "no longer named A";
}

}  // namespace
}  // namespace kivotest
