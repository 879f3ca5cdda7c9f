// Attributes that occur twice: the count of surplus sections and their removal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/host/kivo_design.h"
#include "tests/memo/case_name.h"

namespace {

// `count` is the number of sections beyond the first of each name, not the number of names that
// repeat; `result` is 1 as soon as that number is above 0.
struct DuplicateCase {
    const char* what;
    const char* memo;
    int result;
    int count;
};

class MemoHasDuplicates : public testing::TestWithParam<DuplicateCase> {};

TEST_P(MemoHasDuplicates, CountsSurplusSections) {
    const DuplicateCase& c = GetParam();
    // No row expects -1, so a call that returns without setting the count fails, including the one
    // with the null memo.
    int count = -1;
    EXPECT_EQ(bMemoHasDuplicates(c.memo, &count), c.result);
    EXPECT_EQ(count, c.count);
}

// In the row with three surplus sections, A occurs three times and B twice, which gives 2 + 1 = 3.
// Names differing in case are distinct.
INSTANTIATE_TEST_SUITE_P(
    Memos, MemoHasDuplicates,
    testing::Values(
        DuplicateCase{"empty", "", 0, 0},
        DuplicateCase{"distinct", "[[[A]]]\r\n1\r\n[[[B]]]\r\n2\r\n", 0, 0},
        DuplicateCase{"one surplus", "[[[A]]]\r\n1\r\n[[[B]]]\r\n2\r\n[[[A]]]\r\n3\r\n", 1, 1},
        DuplicateCase{"three surplus", "[[[A]]]\r\n\r\n[[[A]]]\r\n\r\n[[[A]]]\r\n\r\n[[[B]]]\r\n\r\n[[[B]]]\r\n\r\n", 1, 3},
        DuplicateCase{"case counts", "[[[A]]]\r\n1\r\n[[[a]]]\r\n2\r\n", 0, 0},
        DuplicateCase{"damaged sections are not attributes", "[[[A\r\n[[[A\r\n", 0, 0},
        DuplicateCase{"null memo", nullptr, 0, 0}),
    CaseName<DuplicateCase>);

TEST(RemoveFirstDuplicate, RemovesTheFirstRepeatUntilNoneIsLeft) {
    char memo[128];
    std::strcpy(memo, "[[[A]]]\r\n1\r\n[[[B]]]\r\n2\r\n[[[A]]]\r\n3\r\n[[[A]]]\r\n4\r\n");
    // The second A section, with value 3, is removed; the first keeps its value and place, and the
    // one with value 4 waits for the next call.
    vRemoveFirstDuplicate(memo);
    EXPECT_STREQ(memo, "[[[A]]]\r\n1\r\n[[[B]]]\r\n2\r\n[[[A]]]\r\n4\r\n");
    int count = 0;
    while (bMemoHasDuplicates(memo, &count)) vRemoveFirstDuplicate(memo);
    EXPECT_STREQ(memo, "[[[A]]]\r\n1\r\n[[[B]]]\r\n2\r\n");
    // Without a repeat the call must leave the memo as it is.
    vRemoveFirstDuplicate(memo);
    EXPECT_STREQ(memo, "[[[A]]]\r\n1\r\n[[[B]]]\r\n2\r\n");
}

}  // namespace
