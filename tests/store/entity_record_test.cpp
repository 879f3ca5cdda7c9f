/*
 * Stores entities and their memos through the store's calls and reads them back, checking bytes,
 * return codes and memo references. A lookup by ddId also decides which entity the next memo read
 * answers for, so MemoOf looks the entity up first and MemoReference is read after it. One test
 * fills the closed store through EncyclopediaWriter instead, to get memo references that are
 * shared, zero or without a memo. The remaining tests cover changing, cutting and deleting, the
 * identity counter, and the copy from the 16-bit record form.
 */
#include <string>

#include "frame/host/kivo_design.h"
#include "tests/store/store_fixture.h"

namespace kivotest {
namespace {

class EntityRecordTest : public StoreTest {
protected:
    // Looks the entity up to make it the one read last, then reads its memo. An unreadable memo
    // and an empty one both come back as an empty string, so a test that must tell them apart
    // passes rc.
    std::string MemoOf(DdId ddId, int* rc = nullptr) {
        EntityRecord record{};
        EXPECT_EQ(KIVODBIO_FirstEntityByID(cb_, &record, ddId, 0), 0);
        static char memo[kMemoBufferSize];
        // A read that reported success without writing the buffer would return this text and fail
        // the comparison, where a zeroed buffer would pass for an empty memo.
        std::strcpy(memo, "untouched");
        const int result = KIVODBIO_ReadEntityMemo(cb_, memo, 0);
        if (rc != nullptr) *rc = result;
        return result == 0 ? std::string(memo) : std::string();
    }

    // Takes at most 10 characters, so the reference need not be terminated within them.
    std::string MemoReference() const {
        return std::string(cb_->memoReference, strnlen(cb_->memoReference, 10));
    }
};

TEST_F(EntityRecordTest, RecordComesBackByteForByte) {
    CreateAndOpen();
    EntityRecord record = MakeRecord(42, 3, 9, "Customer");
    auto* bytes = reinterpret_cast<unsigned char*>(&record);
    for (std::size_t i = 0; i < sizeof record; ++i) {
        // Bytes 108 to 188 keep what MakeRecord wrote. The others get a pattern that differs from
        // byte to byte (byte 0 is 1, byte 1 is 8, byte 107 is 750 mod 256 = 238), so a dropped or
        // shifted byte shows in the memcmp.
        if (i < 108 || i > 188) bytes[i] = static_cast<unsigned char>(i * 7 + 1);
    }
    // Set again after the pattern, because the lookup below needs ddId 42.
    record.ddId = 42;
    record.majorType = 3;
    record.typeNumber = 9;
    AddEntity(record, "memo");
    EntityRecord back{};
    ASSERT_EQ(Get_dB3_Entity_Via_Id(&back, 42, 0), 0);
    EXPECT_EQ(std::memcmp(&back, &record, sizeof record), 0);
}

TEST_F(EntityRecordTest, LookupsByIdReportFoundAndMissing) {
    CreateAndOpen();
    AddEntity(MakeRecord(5, 3, 1, "x"));
    EntityRecord record{};
    EXPECT_EQ(KIVODBIO_FirstEntityByID(cb_, &record, 5, 0), 0);
    // The unary plus hands gtest a value, not a reference into the record.
    EXPECT_EQ(+record.ddId, 5u);
    EXPECT_EQ(KIVODBIO_DoneEntityByID(cb_, &record, 5, 0), 0);
    EXPECT_EQ(KIVODBIO_OneOfEntityByID(cb_, &record, 5, 0), 0);
    EXPECT_EQ(Get_dB3_Entity_Via_Id(&record, 5, 0), 0);
    EXPECT_EQ(KIVODBIO_EntityExistsByID(cb_, 5, 0), 0);
    // Zero, the neighbour of the stored id and the highest 32-bit value must each give -1, the
    // code for a missing entity.
    for (DdId missing : {0u, 6u, 0xFFFFFFFFu}) {
        EXPECT_EQ(KIVODBIO_FirstEntityByID(cb_, &record, missing, 0), -1);
        EXPECT_EQ(KIVODBIO_OneOfEntityByID(cb_, &record, missing, 0), -1);
        EXPECT_EQ(Get_dB3_Entity_Via_Id(&record, missing, 0), -1);
        EXPECT_EQ(KIVODBIO_EntityExistsByID(cb_, missing, 0), -1);
    }
    Close_dB3_Databases(0);
    // A closed store gives a code that is neither 0 nor -1, so a caller never takes it for a
    // missing entity.
    EXPECT_NE(KIVODBIO_OneOfEntityByID(cb_, &record, 5, 0), 0) << "not open";
    EXPECT_NE(KIVODBIO_OneOfEntityByID(cb_, &record, 5, 0), -1) << "an error, not missing";
}

TEST_F(EntityRecordTest, MemoOfTheEntityReadLast) {
    CreateAndOpen();
    char memo[kMemoBufferSize];
    EXPECT_NE(KIVODBIO_ReadEntityMemo(cb_, memo, 0), 0) << "nothing read yet";
    AddEntity(MakeRecord(1, 3, 1, "a"), "first");
    AddEntity(MakeRecord(2, 3, 1, "b"), "second");
    EXPECT_EQ(MemoOf(2), "second");
    // Kept so that the iteration below can be shown to arrive at the same reference as the lookup
    // by ddId.
    const std::string reference2 = MemoReference();
    EXPECT_EQ(MemoOf(1), "first");
    EXPECT_NE(MemoReference(), reference2);
    EXPECT_GT(std::stoul(MemoReference()), 0u);

    // The entity read last is the iteration's as well.
    auto table = std::vector<unsigned char>(kDefinitionTypeTableSize, 1);
    // The table of ones gives a mask that lets both entities through, so First and one Next end on
    // entity 2.
    EntityTypeMask mask{};
    KIVODBIO_FullMask(&mask, nullptr, nullptr, table.data());
    EntityRecord record{};
    ASSERT_EQ(KIVODBIO_FirstEntity(cb_, &record, "", 0, 0, &mask, 0), 0);
    ASSERT_EQ(KIVODBIO_NextEntity(cb_, &record, "", 0, 0, &mask, 0), 0);
    ASSERT_EQ(KIVODBIO_ReadEntityMemo(cb_, memo, 0), 0);
    EXPECT_STREQ(memo, "second");
    EXPECT_EQ(MemoReference(), reference2);

    // A memo the store lost: unreadable. Deleted entity: nothing to read.
    KIVODBIO_DeleteEntity(cb_, 2, 0);
    EXPECT_NE(KIVODBIO_ReadEntityMemo(cb_, memo, 0), 0);
}

TEST_F(EntityRecordTest, SharedAndMissingMemoReferencesFromImport) {
    CreateAndOpen();
    Close_dB3_Databases(0);
    kivohost::EncyclopediaWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Begin(Location(), &error)) << error;
    // Entities 1 and 2 share memo 7, entity 3 has reference 0, and entity 4 refers to 99, for
    // which no memo is written.
    ASSERT_TRUE(writer.WriteMemo(7, "shared", &error));
    ASSERT_TRUE(writer.WriteEntity(MakeRecord(1, 3, 1, "a"), 7, &error));
    ASSERT_TRUE(writer.WriteEntity(MakeRecord(2, 3, 1, "b"), 7, &error));
    ASSERT_TRUE(writer.WriteEntity(MakeRecord(3, 3, 1, "c"), 0, &error));
    ASSERT_TRUE(writer.WriteEntity(MakeRecord(4, 3, 1, "d"), 99, &error));
    ASSERT_TRUE(writer.Commit(&error)) << error;
    ASSERT_EQ(Open_dB3_Databases(cb_->storePath, 0, 0, 1), 0);

    EXPECT_EQ(MemoOf(1), "shared");
    EXPECT_EQ(MemoReference(), "7");
    EXPECT_EQ(MemoOf(2), "shared");
    EXPECT_EQ(MemoReference(), "7");
    // A start value that no check expects, so the 0 below proves that the memo read reported
    // success.
    int rc = -5;
    EXPECT_EQ(MemoOf(3, &rc), "") << "no memo at all reads as empty";
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(MemoReference(), "0");
    MemoOf(4, &rc);
    EXPECT_NE(rc, 0) << "a reference that names no memo is unreadable";

    // Changing one sharer's memo leaves the other's; deleting one keeps the shared memo.
    EntityRecord record = MakeRecord(1, 3, 1, "a");
    // Entity 1 must get a memo of its own here. Writing over memo 7 would change what entity 2
    // reads.
    ASSERT_EQ(KIVODBIO_ChangeEntity(cb_, &record, 1, "own", 0), 0);
    EXPECT_EQ(MemoOf(1), "own");
    EXPECT_EQ(MemoOf(2), "shared");
    AddEntity(MakeRecord(5, 3, 1, "e"), "x");
    ASSERT_EQ(KIVODBIO_DeleteEntity(cb_, 5, 0), 0);
    EXPECT_EQ(MemoOf(2), "shared");
}

TEST_F(EntityRecordTest, ChangeEntityMemoFlag) {
    CreateAndOpen();
    AddEntity(MakeRecord(1, 3, 1, "a"), "stored");
    // With flag 0 an empty or null text keeps the old memo, while flag 1 stores the text as given.
    // So {0, ""} leaves "stored", but {1, ""} leaves an empty memo.
    struct Case {
        int flag;
        const char* memo;
        const char* expected;
    } cases[] = {
        {0, "", "stored"},  // an empty text with flag 0 never loses the memo
        {0, "written", "written"}, {0, nullptr, "stored"}, {1, "replaced", "replaced"}, {1, "", ""},
    };
    for (const auto& c : cases) {
        EntityRecord record = MakeRecord(1, 3, 1, "renamed");
        ASSERT_EQ(KIVODBIO_ChangeEntity(cb_, &record, c.flag, c.memo, 0), 0);
        EXPECT_EQ(MemoOf(1), c.expected) << c.flag << " " << (c.memo ? c.memo : "null");
        // Puts name and memo back, with flag 1 so that the text is written, and each case starts
        // from "stored".
        EntityRecord restore = MakeRecord(1, 3, 1, "a");
        KIVODBIO_ChangeEntity(cb_, &restore, 1, "stored", 0);
    }
    EntityRecord missing = MakeRecord(9, 3, 1, "nobody");
    EXPECT_EQ(KIVODBIO_ChangeEntity(cb_, &missing, 1, "x", 0), -1);
}

TEST_F(EntityRecordTest, LongMemoIsCutToTheBuffer) {
    CreateAndOpen();
    const std::string longText(40000, 'm');
    AddEntity(MakeRecord(1, 3, 1, "a"), longText.c_str());
    // Too long a memo is cut, not refused: the read succeeds, and the terminator stands right
    // after kMemoTextLimit characters.
    EXPECT_EQ(MemoOf(1).size(), static_cast<std::size_t>(kMemoTextLimit));
}

TEST_F(EntityRecordTest, AddEntityRaisesTheCounterAndRefusesTakenIds) {
    CreateAndOpen();
    AddEntity(MakeRecord(10, 3, 1, "a"));
    // The counter follows the highest ddId added: 10 after the first entity, still 10 after adding
    // 4.
    EXPECT_EQ(ddGetIdentityPath_inner(cb_->storePath, 0, 0), 10u);
    AddEntity(MakeRecord(4, 3, 1, "b"));
    EXPECT_EQ(ddGetIdentityPath_inner(cb_->storePath, 0, 0), 10u) << "never lowered";
    EntityRecord taken = MakeRecord(4, 3, 1, "c");
    EXPECT_NE(Add_dB_Entity(cb_, &taken, "", 0), 0);
    // A ddId of 0 asks the store to choose. It takes the counter plus one, 10 + 1 = 11, and writes
    // it back into the caller's record.
    EntityRecord fresh = MakeRecord(0, 3, 1, "d");
    ASSERT_EQ(Add_dB_Entity(cb_, &fresh, nullptr, 0), 0);
    EXPECT_EQ(+fresh.ddId, 11u) << "ddId 0 receives the next one";
    EXPECT_EQ(ddGetIdentityPath_inner(cb_->storePath, 0, 0), 11u);
    EXPECT_EQ(KIVODBIO_DeleteEntity(cb_, 4, 0), 0);
    EXPECT_EQ(KIVODBIO_DeleteEntity(cb_, 4, 0), -1);
}

TEST_F(EntityRecordTest, Copy16To32EntityTakesTheNamedFields) {
    Entity16 source{};
    // Source and target get different fill bytes, so a field that was neither copied nor zeroed
    // would show 0xAB or 0xCD.
    std::memset(&source, 0xAB, sizeof source);
    source.refSymbol = 0xFFFF;
    std::memset(source.name, 'n', sizeof source.name);  // not terminated
    source.ddId = 77;
    source.definitionId = 88;
    source.majorType = 2;
    source.minorType = 301;
    EntityRecord record;
    std::memset(&record, 0xCD, sizeof record);
    Copy16To32Entity(&source, &record, 0);
    // The value must widen without its sign: 0xFFFF stays 0xFFFF and does not become 0xFFFFFFFF.
    EXPECT_EQ(+record.refSymbol, 0xFFFFu);
    // The source name has no terminator, so the copy has to stop at kEntityNameMax and add one.
    EXPECT_EQ(std::string(record.name), std::string(kEntityNameMax, 'n'));
    EXPECT_EQ(+record.ddId, 77u);
    EXPECT_EQ(+record.definitionId, 88u);
    EXPECT_EQ(+record.majorType, 2);
    EXPECT_EQ(+record.minorType, 301);
    // The type number has no assignment of its own in the source here; it comes from minorType,
    // 301.
    EXPECT_EQ(+record.typeNumber, 301);
    EXPECT_EQ(record.flags, 0) << "the rest is zeroed";
    EXPECT_EQ(record.hostBytes361[0], 0);
    source.refSymbol = 12;
    Copy16To32Entity(&source, &record, 0);
    EXPECT_EQ(+record.refSymbol, 12u);
}

}  // namespace
}  // namespace kivotest
