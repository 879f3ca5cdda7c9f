// Whole-memo checks: the old form of the diagram file name and faulty definition text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/host/kivo_design.h"
#include "tests/memo/case_name.h"

namespace {

// The `what` text doubles as the gtest name through CaseName, which turns each character that is
// not alphanumeric into an underscore. Two rows of one table therefore need texts that still
// differ after that step, because gtest rejects repeated names.
struct ConvertCase {
    const char* what;
    const char* memo;
    int result;
};

class ConvertAttribute : public testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertAttribute, TellsTheOldFileNameForm) {
    EXPECT_EQ(bConvertAttribute(GetParam().memo), GetParam().result);
}

// The result is 1 only where a Description section exists and a DGX File Name section does not, as
// in the first row, where D1.DGX stands as the description's value. Once the file name has its own
// section the memo counts as converted.
INSTANTIATE_TEST_SUITE_P(
    Memos, ConvertAttribute,
    testing::Values(ConvertCase{"description only", "[[[Description]]]\r\nD1.DGX\r\n", 1},
                    ConvertCase{"both", "[[[Description]]]\r\nx\r\n[[[DGX File Name]]]\r\nD1.DGX\r\n", 0},
                    ConvertCase{"file name only", "[[[DGX File Name]]]\r\nD1.DGX\r\n", 0},
                    ConvertCase{"neither", "[[[Author]]]\r\nme\r\n", 0},
                    ConvertCase{"empty", "", 0},
                    ConvertCase{"null", nullptr, 0}),
    CaseName<ConvertCase>);

struct ErrorCase {
    const char* what;
    // Held as a std::string because the rows with names of 63 and 64 characters build their text
    // at run time.
    std::string memo;
    int result;
};

class ErrorCheck : public testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorCheck, FindsFaultyDefinitionText) {
    EXPECT_EQ(bErrorCheck(GetParam().memo.c_str()), GetParam().result);
}

// An empty value still needs its own line end: "[[[A]]]\r\n\r\n" passes, while a header followed
// directly by the next opening is faulty. The longest accepted name has 63 characters.
INSTANTIATE_TEST_SUITE_P(
    Memos, ErrorCheck,
    testing::Values(
        ErrorCase{"empty", "", 0},
        ErrorCase{"two sections", "[[[A]]]\r\nx\r\n[[[B]]]\r\ny\r\n", 0},
        ErrorCase{"empty value", "[[[A]]]\r\n\r\n", 0},
        ErrorCase{"name of 63", "[[[" + std::string(63, 'n') + "]]]\r\nx\r\n", 0},
        ErrorCase{"name of 64", "[[[" + std::string(64, 'n') + "]]]\r\nx\r\n", 1},
        ErrorCase{"no opening", "junk", 1},
        ErrorCase{"text before the first section", "junk\r\n[[[A]]]\r\nx\r\n", 1},
        ErrorCase{"unterminated opening", "[[[A]]]\r\nx\r\n[[[B", 1},
        ErrorCase{"empty name", "[[[]]]\r\nx\r\n", 1},
        ErrorCase{"closing without line end", "[[[A]]]x\r\n", 1},
        ErrorCase{"last value without line end", "[[[A]]]\r\nx", 1},
        ErrorCase{"empty body", "[[[A]]]\r\n[[[B]]]\r\nx\r\n", 1}),
    CaseName<ErrorCase>);

TEST(ErrorCheck, TakesMissingAndUnterminatedMemosAsFaulty) {
    EXPECT_EQ(bErrorCheck(nullptr), 1);
    // No byte of this buffer is a terminator, so the check has to stop at kMemoBufferSize by
    // itself. The header copied to the front keeps the memo from being faulty merely for lacking
    // an opening.
    std::vector<char> buffer(kMemoBufferSize, 'x');
    const std::string head = "[[[A]]]\r\n";
    std::copy(head.begin(), head.end(), buffer.begin());
    EXPECT_EQ(bErrorCheck(buffer.data()), 1);
}

}  // namespace
