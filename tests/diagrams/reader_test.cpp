// The diagram file reader: records, its failure messages with their offsets, the length
// check, the memo assembly, the look-ahead for a symbol's memo and the file name in a memo.
#include <cstring>
#include <string>

#include "tests/diagrams/reader_records.h"
#include "tests/numbered_message.h"
#include "tests/verify/verify_fixture.h"
#include "verify/diagrams/diagram_file_name.h"
#include "verify/diagrams/diagram_file_reader.h"
#include "verify/diagrams/diagram_memo.h"

namespace diagramtest {
namespace {

// Runs hand-built bytes through the diagram file reader and checks the delivered header, the
// payload area and the report lines. Open writes the bytes to a file and opens it into file_; each
// successful ReadDiagramRecord moves file_ on by one record and refills header_. The memo tests
// hand those records to the memo assembly, while the peek tests look ahead from a symbol record
// and check where file_ stands afterwards. The last tests take a file name out of a memo text and
// need neither a file nor a pass.
class ReaderTest : public verifytest::VerifyFixture {
protected:
    void SetUp() override {
        VerifyFixture::SetUp();
        StartPass();
    }
    // Writes the bytes as a file and opens it through the platform.
    void Open(const std::string& bytes) {
        const std::string path = workFolder_ + "/TEST.DGX";
        WriteFile(path, bytes);
        ASSERT_TRUE(OpenDiagramFile(file_, path.c_str(), false));
    }
    // Reads records until one fails; returns how many were read.
    int ReadAll() {
        // The end of the data counts as a failed read too, with 0 of 6 header bytes got, so the
        // loop stops without looking for an end record.
        int count = 0;
        while (ReadDiagramRecord(*pass_, file_, header_)) ++count;
        return count;
    }
    void TearDown() override {
        // Also runs when the reader has closed the file after a failure, and in RecordLengthCheck,
        // which opens none.
        CloseDiagramFile(file_);
        VerifyFixture::TearDown();
    }

    DiagramFile file_;
    DiagramRecordHeader header_{};
};

TEST_F(ReaderTest, DeliversHeaderFieldsAndPayload) {
    // The type -2 and the index 0xFFFE come back unchanged only if the type is read as signed and
    // the index as unsigned.
    Open(RawHeader(-2, 0xFFFE, 3) + "abc" + RawHeader(255, 7, 0));
    ASSERT_TRUE(ReadDiagramRecord(*pass_, file_, header_));
    EXPECT_EQ(header_.recType, -2);
    EXPECT_EQ(header_.recIndex, 0xFFFEu);
    EXPECT_EQ(header_.payloadLength, 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file_.payload), 4), std::string("abc\0", 4));
    ASSERT_TRUE(ReadDiagramRecord(*pass_, file_, header_));
    EXPECT_EQ(header_.recType, 255);
    EXPECT_EQ(header_.payloadLength, 0);
    EXPECT_EQ(file_.payload[0], 0) << "no payload leaves the area empty";
    EXPECT_TRUE(lines_.empty());
}

// A damaged file and what the reader must report. The lines are given without the indent and error
// marker, which the test puts in front.
struct FailureCase {
    const char* label;
    std::string bytes;
    int recordsRead;
    std::string firstLine;
    std::string secondLine;   // "" when only one line
};

class ReaderFailureTest : public ReaderTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ReaderFailureTest, ReportsWithOffsetsAndClosesTheFile) {
    const FailureCase& c = GetParam();
    Open(c.bytes);
    EXPECT_EQ(ReadAll(), c.recordsRead);
    EXPECT_FALSE(IsDiagramFileOpen(file_));
    ASSERT_EQ(lines_.size(), c.secondLine.empty() ? 1u : 2u);
    EXPECT_EQ(lines_[0], "    " + Numbered(kMsgErrorLine) + " " + c.firstLine);
    if (lines_.size() > 1) {
        EXPECT_EQ(lines_[1], "    " + Numbered(kMsgErrorLine) + " " + c.secondLine);
    }
}

// 70000 bytes of records: 136 of 512 bytes and one of 368.
std::string SeventyThousandBytes() {
    // 136 * 512 + 368 = 70000, each record being a 6-byte header and its payload. That puts the
    // offset past 65535: its high word is 1 and its low word 70000 - 65536 = 4464.
    std::string bytes;
    for (int i = 0; i < 136; ++i) bytes += RawHeader(99, 0, 506) + std::string(506, 'x');
    return bytes + RawHeader(99, 0, 362) + std::string(362, 'x');
}

// The first line gives the offset, its high and low word, then the bytes wanted and got, or the
// bad length and the limit of 512. EndsInsidePayload: a record of 6 + 2 bytes and a 6-byte header
// give offset 14, where 22 bytes are wanted and 5 are left. The second line names the record by
// type and index, both in decimal and hex (17 11, 26 1a), and length. LengthBeyondArea supplies
// all 600 bytes, so the length alone causes the failure.
INSTANTIATE_TEST_SUITE_P(
    Failures, ReaderFailureTest,
    ::testing::Values(
        FailureCase{"EmptyFile", "", 0, Numbered(kMsgRecordHeaderShort) + " 0 0 0 6 0", ""},
        FailureCase{"EndsInsideHeader", RawHeader(2, 0, 2) + "ab" + Bytes({7, 0, 1}), 1,
                    Numbered(kMsgRecordHeaderShort) + " 8 0 8 6 3", ""},
        FailureCase{"EndsInsideHeaderAt70000", SeventyThousandBytes() + Bytes({1, 0}), 137,
                    Numbered(kMsgRecordHeaderShort) + " 70000 1 4464 6 2", ""},
        FailureCase{"EndsInsidePayload", RawHeader(2, 0, 2) + "ab" + RawHeader(17, 26, 22) + "12345",
                    1, Numbered(kMsgRecordPayloadShort) + " 14 0 14 22 5",
                    Numbered(kMsgRecordBeingRead) + " 17 11 26 1a 22"},
        FailureCase{"NegativeLength", RawHeader(61, 3, -1) + "abc", 0,
                    Numbered(kMsgRecordPayloadTooLong) + " 6 0 6 -1 512",
                    Numbered(kMsgRecordBeingRead) + " 61 3d 3 3 -1"},
        FailureCase{"LengthBeyondArea", RawHeader(50, 1, 600) + std::string(600, 'x'), 0,
                    Numbered(kMsgRecordPayloadTooLong) + " 6 0 6 600 512",
                    Numbered(kMsgRecordBeingRead) + " 50 32 1 1 600"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.label); });

// 512 is the largest length accepted; the last payload byte, at index 511, must arrive as well.
TEST_F(ReaderTest, APayloadFillingTheWholeAreaIsRead) {
    Open(RawHeader(99, 0, 512) + std::string(511, 'y') + "z" + RawHeader(255, 0, 0));
    ASSERT_TRUE(ReadDiagramRecord(*pass_, file_, header_));
    EXPECT_EQ(file_.payload[511], 'z');
    ASSERT_TRUE(ReadDiagramRecord(*pass_, file_, header_));
    EXPECT_EQ(header_.recType, 255);
    EXPECT_TRUE(lines_.empty());
}

// The word at 0 is 'Z' only if the B of the earlier payload is gone from byte 1; the long at 2
// checks the bytes from C on.
TEST_F(ReaderTest, AShorterRecordLeavesNothingOfTheLongerOneBefore) {
    Open(RawHeader(99, 0, 8) + "ABCDEFGH" + RawHeader(7, 0, 1) + "Z");
    ASSERT_TRUE(ReadDiagramRecord(*pass_, file_, header_));
    ASSERT_TRUE(ReadDiagramRecord(*pass_, file_, header_));
    EXPECT_EQ(PayloadWord(file_, 0), 'Z');
    EXPECT_EQ(PayloadLong(file_, 2), 0);
}

TEST_F(ReaderTest, RecordLengthCheck) {
    CheckRecordLength(*pass_, 2, 3, 2);
    CheckRecordLength(*pass_, 2, 2, 3);
    CheckRecordLength(*pass_, 255, 0, 0);
    ASSERT_EQ(lines_.size(), 2u);
    EXPECT_EQ(lines_[0], "    " + Numbered(kMsgErrorLine, kMsgRecordLength) + " 2 2 3");
    EXPECT_EQ(lines_[1], "    " + Numbered(kMsgErrorLine, kMsgRecordLength) + " 2 3 2");
}

TEST_F(ReaderTest, ConnectionFieldsAndSymbolPayload) {
    // Little-endian: 0x30 0x75 is 0x7530 = 30000. The bytes -3 and 127 are signed, and 0xFF 0xFF
    // gives 65535.
    const std::string connection = Bytes({5, 0, -3, 127, 0x30, 0x75, 0xFF, 0xFF});
    std::string symbol(10, 'S');
    Open(RawHeader(52, 1, 8) + connection + RawHeader(50, 1, 10) + symbol);
    ASSERT_TRUE(ReadDiagramRecord(*pass_, file_, header_));
    const ConnectionFields fields = ReadConnectionFields(file_);
    EXPECT_EQ(fields.a, 5u);
    EXPECT_EQ(fields.kind, -3);
    EXPECT_EQ(fields.c, 127);
    EXPECT_EQ(fields.d, 30000u);
    EXPECT_EQ(fields.e, 0xFFFFu);
    ASSERT_TRUE(ReadDiagramRecord(*pass_, file_, header_));
    Entity16 entity;
    // Filled with 0x55 beforehand, so that zeros found behind the 10 payload bytes must have been
    // written by ReadSymbolPayload.
    std::memset(&entity, 0x55, sizeof entity);
    ReadSymbolPayload(file_, header_.payloadLength, entity);
    EXPECT_EQ(static_cast<int>(entity.refSymbol), ('S' << 8) | 'S');
    EXPECT_EQ(entity.name[0], '\0') << "behind a short payload the layout is zero";
    EXPECT_EQ(static_cast<DdId>(entity.ddId), 0u);
}

// Feeds memo records one at a time to the assembly, which writes into text_. The starting text
// "stale" shows whether a record has touched it.
class MemoAssemblyTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        memo_.text = text_;
    }
    // Reads the next record and hands it to the assembly; returns the chunk's result.
    bool Take() {
        EXPECT_TRUE(ReadDiagramRecord(*pass_, file_, header_));
        if (header_.recType == kRecMemoHeader) TakeMemoHeader(memo_, file_);
        return header_.recType == kRecMemoChunk &&
               TakeMemoChunk(memo_, file_, header_.payloadLength);
    }

    DiagramMemo memo_;
    char text_[kMemoBufferSize] = "stale";
};

// 600 characters make chunks of 255, 255 and 90; the third completes the memo.
TEST_F(MemoAssemblyTest, SixHundredCharactersInThreeChunks) {
    const std::string memo = Text(600);
    Open(MemoRecords(memo, 1));
    Take();
    EXPECT_STREQ(text_, "") << "a symbol memo header empties the text";
    EXPECT_FALSE(Take());
    EXPECT_FALSE(Take());
    EXPECT_TRUE(Take());
    EXPECT_EQ(std::string(text_), memo);
}

// The chunk before any header and the memo of kind 0 both leave "stale" standing; the header of
// kind 1 is what starts an assembly here.
TEST_F(MemoAssemblyTest, ChunksOfOtherKindsOrBeforeAnyHeaderAreIgnored) {
    Open(MemoChunk("early") + MemoRecords("other", 0) + MemoRecords("", 1) + MemoChunk("x"));
    EXPECT_FALSE(Take());
    EXPECT_STREQ(text_, "stale");
    Take();
    EXPECT_FALSE(Take());
    EXPECT_STREQ(text_, "stale");
    Take();
    EXPECT_TRUE(Take()) << "an empty memo is complete after any chunk";
    EXPECT_STREQ(text_, "");
}

// The memo announces 10 characters. "abc" gives 3, so only 7 of the next chunk's 13 are taken and
// the result is abcdefghij.
TEST_F(MemoAssemblyTest, AChunkGivesNoMoreThanItHoldsNorMoreThanTheMemoLacks) {
    Open(MemoHeader(10, 1) + MemoChunk("abc") + MemoChunk("defghijklmnop") + MemoChunk("zz"));
    Take();
    EXPECT_FALSE(Take());
    EXPECT_STREQ(text_, "abc");
    EXPECT_TRUE(Take());
    EXPECT_STREQ(text_, "abcdefghij");
    Take();
    EXPECT_STREQ(text_, "abcdefghij") << "a complete memo takes no more";
}

TEST_F(MemoAssemblyTest, AMemoLargerThanTheBufferStopsAtItsEnd) {
    std::string bytes = MemoHeader(40000, 1);
    // 160 * 255 = 40800 characters cover the announced 40000, so the memo stays incomplete because
    // of the buffer and not for lack of chunks.
    for (int i = 0; i < 160; ++i) bytes += MemoChunk(std::string(255, 'm'));
    Open(bytes);
    Take();
    bool complete = false;
    for (int i = 0; i < 160; ++i) complete = complete || Take();
    EXPECT_FALSE(complete);
    EXPECT_EQ(strnlen(text_, sizeof text_), kMemoBufferSize - 1);
}

TEST_F(ReaderTest, PeekSymbolMemoLeavesTheFileAfterTheSymbolRecord) {
    const std::string memo = Text(300);
    // The look-ahead has to pass over the memo of kind 2 and the type 51 record, and must not run
    // on into the memo of symbol 2.
    Open(RawHeader(50, 1, 4) + "abcd" + MemoHeader(5, 2) + MemoChunk("other") +
         RawHeader(51, 1, 8) + std::string(8, '\0') + MemoRecords(memo, 1) +
         RawHeader(50, 2, 4) + "efgh" + MemoRecords("next", 1) + RawHeader(255, 0, 0));
    ASSERT_TRUE(ReadDiagramRecord(*pass_, file_, header_));
    char text[kMemoBufferSize] = "";
    ASSERT_TRUE(PeekSymbolMemo(*pass_, file_, text));
    EXPECT_EQ(std::string(text), memo);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file_.payload), 4), "abcd");
    ASSERT_TRUE(ReadDiagramRecord(*pass_, file_, header_));
    EXPECT_EQ(header_.recType, kRecMemoHeader);
    // 10 bytes of symbol record and 14 of memo header (6 + 8): the read after the peek took the
    // record right behind the symbol.
    EXPECT_EQ(file_.offset, 10 + 14);

    // The last symbol's look-ahead stops at the end record.
    while (header_.recType != kRecSymbol) ASSERT_TRUE(ReadDiagramRecord(*pass_, file_, header_));
    ASSERT_TRUE(PeekSymbolMemo(*pass_, file_, text));
    EXPECT_STREQ(text, "next");
    ASSERT_TRUE(ReadDiagramRecord(*pass_, file_, header_));
    EXPECT_EQ(header_.recType, kRecMemoHeader);
    EXPECT_TRUE(lines_.empty());
}

TEST_F(ReaderTest, PeekSymbolMemoFailsAndClosesOnAReadFailure) {
    // After 7 of 300 characters, the lone "a" is read as the start of a header and ends the
    // look-ahead.
    Open(RawHeader(50, 1, 4) + "abcd" + MemoHeader(300, 1) + MemoChunk("partial") + "a");
    ASSERT_TRUE(ReadDiagramRecord(*pass_, file_, header_));
    char text[kMemoBufferSize] = "";
    EXPECT_FALSE(PeekSymbolMemo(*pass_, file_, text));
    EXPECT_STREQ(text, "partial") << "the memo as far as it was assembled";
    EXPECT_FALSE(IsDiagramFileOpen(file_));
    EXPECT_EQ(CountErrors(kMsgRecordHeaderShort), 1);
}

struct FileNameCase {
    const char* label;
    std::string memo;
    const char* name;
};

class DiagramFileNameTest : public ::testing::TestWithParam<FileNameCase> {};

std::string Attribute(const std::string& name, const std::string& value) {
    return "[[[" + name + "]]]\r\n" + value + "\r\n";
}

TEST_P(DiagramFileNameTest, TakesOnlyAPlainShortName) {
    const FileNameCase& c = GetParam();
    char out[kDiagramFileNameSize];
    // Leaves out without a terminator, so a refused name passes only if the function writes the
    // empty string itself.
    std::memset(out, 'q', sizeof out);
    GetDiagramFileName(c.memo.c_str(), out);
    EXPECT_STREQ(out, c.name);
}

// 13 characters are still taken, while 14 give an empty name rather than a cut one. The
// Description serves when the file name attribute is absent, and loses to that attribute even when
// it comes first in the memo. Folder parts, drive letters and dots alone are refused.
INSTANTIATE_TEST_SUITE_P(
    Names, DiagramFileNameTest,
    ::testing::Values(
        FileNameCase{"ThirteenCharacters", Attribute("DGX File Name", "ABCDEFGHI.DGX"),
                     "ABCDEFGHI.DGX"},
        FileNameCase{"FourteenCharacters", Attribute("DGX File Name", "ABCDEFGHIJ.DGX"), ""},
        FileNameCase{"Absent", Attribute("Author", "Me"), ""},
        FileNameCase{"EmptyValue", Attribute("DGX File Name", ""), ""},
        FileNameCase{"FromDescriptionWithoutTheAttribute",
                     Attribute("Description", "OLD.DGX") + Attribute("Author", "Me"), "OLD.DGX"},
        FileNameCase{"AttributeBeforeDescription",
                     Attribute("Description", "OLD.DGX") + Attribute("DGX File Name", "NEW.DGX"),
                     "NEW.DGX"},
        FileNameCase{"ParentFolder", Attribute("DGX File Name", "../X.DGX"), ""},
        FileNameCase{"DotsAlone", Attribute("DGX File Name", ".."), ""},
        FileNameCase{"Slash", Attribute("DGX File Name", "SUB/X.DGX"), ""},
        FileNameCase{"Backslash", Attribute("DGX File Name", "SUB\\X.DGX"), ""},
        FileNameCase{"Drive", Attribute("DGX File Name", "C:X.DGX"), ""},
        FileNameCase{"AbsolutePath", Attribute("DGX File Name", "/etc/passwd"), ""}),
    [](const ::testing::TestParamInfo<FileNameCase>& info) { return std::string(info.param.label); });

TEST(DiagramFileNameMemoTest, LeavesTheMemoAsItWas) {
    const std::string memo = Attribute("DGX File Name", "A.DGX") + Attribute("Author", "Me");
    std::string copy = memo;
    char out[kDiagramFileNameSize];
    GetDiagramFileName(copy.c_str(), out);
    EXPECT_EQ(copy, memo);
}

}  // namespace
}  // namespace diagramtest
