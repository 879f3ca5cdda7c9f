// The layouts are checked at compile time by the static_asserts of the headers; this test
// checks what those cannot: a record's bytes survive a copy through its named fields.
#include <gtest/gtest.h>

#include <cstring>

#include "frame/host/records.h"

TEST(EntityRecord, NamedFieldsLandAtTheirOffsets) {
    EntityRecord record;
    std::memset(&record, 0, sizeof record);
    record.ddId = 0x11223344u;
    record.majorType = 2;
    record.minorType = 0x1234;
    record.flags = kEntityFlagSkip;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    EXPECT_EQ(bytes[341], 0x44);
    EXPECT_EQ(bytes[344], 0x11);
    EXPECT_EQ(bytes[357], 2);
    EXPECT_EQ(bytes[359], 0x34);
    EXPECT_EQ(bytes[360], 0x12);
    EXPECT_EQ(bytes[275], kEntityFlagSkip);
}

TEST(KivoQualifierBlock, EntriesFollowTheCountAtTwelve) {
    alignas(4) unsigned char storage[12 + 2 * 16] = {};
    auto* block = reinterpret_cast<KivoQualifierBlock*>(storage);
    block->count = 2;
    block->entry(1).name = "Owner";
    const char* const* nameSlot = reinterpret_cast<const char* const*>(storage + 12 + 16 + 8);
    EXPECT_STREQ(*nameSlot, "Owner");
}
