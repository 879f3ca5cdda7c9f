// The diagram file writer lays out records as the reader of verification expects them.
#include "cli/diagram_files/diagram_file_writer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "cli/diagram_files/diagram_file_reader.h"
#include "frame/host/records.h"

namespace kivocli {
namespace {

// The record types in file order, so that one comparison checks both which records exist and how
// they follow each other.
std::vector<int> TypesOf(const DiagramRecords& split) {
    std::vector<int> types;
    for (const DiagramRecord& record : split.records) types.push_back(record.type);
    return types;
}

// Copying the bytes avoids a misaligned read, since a payload may start at any address. The caller
// must make sure that four bytes follow the offset.
std::uint32_t U32At(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

TEST(DiagramFileWriter, WritesASymbolWithAllItsRecords) {
    DiagramSymbol symbol;
    symbol.xpEnt = 3;
    symbol.ddId = 301;
    symbol.name = "Box";
    symbol.majorType = 2;
    symbol.minorType = 30;
    symbol.definitionId = 201;
    symbol.flags = 8;
    symbol.connectionElement = 6;
    symbol.nameContinuation = "XYZab";
    // The memo is longer than two full chunks: 600 = 255 + 255 + 90, hence three records of type
    // 61.
    symbol.memo = std::string(600, 'm');
    symbol.connections.push_back({std::uint16_t{5}, 0xFFFF, 21, -2, 1, 6});
    symbol.elements.push_back({std::uint16_t{6}, 0xFFFF, 1, 2, 3, 4});
    const DiagramLayout layout{3, 6, {symbol}};

    const std::string bytes = WriteDiagramFile(layout);
    const DiagramRecords split = SplitDiagramRecords(bytes);
    ASSERT_TRUE(split.damage.empty()) << split.damage;
    // The name continuation (49) comes before its symbol (50), then the connection (52), the
    // element (51), the memo header (60) with its chunks (61), and the end record (255).
    EXPECT_EQ(TypesOf(split),
              (std::vector<int>{1, 2, 7, 9, 49, 50, 52, 51, 60, 61, 61, 61, 255}));
    const auto& records = split.records;
    // Records 7 and 9 carry the two numbers of the layout, 3 and 6, low byte first.
    EXPECT_EQ(records[2].payload, std::string("\x03\x00", 2));
    EXPECT_EQ(records[3].payload, std::string("\x06\x00", 2));
    EXPECT_EQ(records[4].payload, "XYZab");

    const DiagramRecord& symbolRecord = records[5];
    EXPECT_EQ(symbolRecord.index, 3);
    ASSERT_EQ(symbolRecord.payload.size(), kEntity16Size);
    Entity16 entity;
    std::memcpy(&entity, symbolRecord.payload.data(), sizeof entity);
    // Packed fields are read as copies: a reference to one may be misaligned.
    EXPECT_EQ(std::uint16_t{entity.refSymbol}, 0xFFFF);
    EXPECT_EQ(std::uint8_t{entity.flags}, 8);
    EXPECT_STREQ(entity.name, "Box");
    EXPECT_EQ(std::uint16_t{entity.connectionElement}, 6);
    EXPECT_EQ(DdId{entity.ddId}, 301U);
    EXPECT_EQ(DdId{entity.definitionId}, 201U);
    EXPECT_EQ(std::uint16_t{entity.majorType}, 2);
    EXPECT_EQ(std::uint16_t{entity.minorType}, 30);

    EXPECT_EQ(records[6].index, 5);
    // The fields follow one another without padding: 0xFFFF as ff ff, 21 as 15, -2 as fe, then 1
    // and 6 in two bytes each. The leading 5 is the record's index and isn't repeated in the
    // payload.
    EXPECT_EQ(records[6].payload, std::string("\xff\xff\x15\xfe\x01\x00\x06\x00", 8));
    EXPECT_EQ(records[7].index, 6);
    EXPECT_EQ(records[7].payload, std::string("\xff\xff\x01\x02\x03\x00\x04\x00", 8));
    // The header gives the length of the whole memo, not that of a chunk.
    EXPECT_EQ(U32At(records[8].payload, 0), 600U);
    EXPECT_EQ(records[8].payload.substr(6), std::string("\x01\x00", 2));
    EXPECT_EQ(records[9].length, 255);
    EXPECT_EQ(records[10].length, 255);
    EXPECT_EQ(records[11].length, 90);
    EXPECT_EQ(records[12].length, 0);
}

TEST(DiagramFileWriter, SymbolWithoutMemoHasNoMemoRecords) {
    DiagramSymbol symbol;
    symbol.xpEnt = 1;
    const std::string bytes = WriteDiagramFile({1, 0, {symbol}});
    // Without a long name, connections, elements or a memo, the symbol adds the single record 50
    // to the five that surround it.
    EXPECT_EQ(TypesOf(SplitDiagramRecords(bytes)), (std::vector<int>{1, 2, 7, 9, 50, 255}));
}

TEST(DiagramFileWriter, RawRecordsKeepAWrongLength) {
    // A record without a stated length gets that of its payload, 3 for "abc"; the second claims
    // 414 bytes but holds one.
    const std::string bytes = WriteRawRecords({{2, 7, "abc", std::nullopt}, {50, 1, "x", 414}});
    // The literals are split because a hex escape would otherwise take in the letters a, b and c
    // as further digits. The total is 6 + 3 + 6 + 1 = 16 bytes.
    EXPECT_EQ(bytes, std::string("\x02\x00\x07\x00\x03\x00" "abc" "\x32\x00\x01\x00\x9e\x01" "x", 16));
    const DiagramRecords split = SplitDiagramRecords(bytes);
    EXPECT_EQ(split.records.size(), 1U);
    // The first record fills 9 bytes, so the second header starts at 9 and its payload at 15.
    // Whole records before the damage are still returned.
    EXPECT_EQ(split.damage,
              "offset 15: the file ends inside the payload of record type 50 index 1 at offset 9 "
              "(1 of 414 bytes)");
}

}  // namespace
}  // namespace kivocli
