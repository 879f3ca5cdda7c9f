// The count of an entity's attributes with and without a value.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/checks/content_fixture.h"
#include "verify/content/attribute_values.h"

namespace verifytest {
namespace {

struct CountCase {
    const char* what;
    std::string memo;
    int filled;
    int empty;
};

TEST(AttributeValuesTest, CountsFilledAndEmptyAttributes) {
    // Names are compared whole and with case: ~C~ and ~T~ are left out, while ~C~x and ~t~ count
    // like other attributes and give 2. In the mixed row A and C have values and B has none, hence
    // 2 and 1. Text without a section header gives 0 and 0.
    const CountCase cases[] = {
        {"empty memo", "", 0, 0},
        {"markers only", Section("~C~", "1") + Section("~T~", "2"), 0, 0},
        {"GUID not counted", Section("GUID", "g") + Section("A", "x"), 1, 0},
        {"filled and empty", Section("A", "x") + Section("B", "") + Section("C", "yz"), 2, 1},
        {"value part without line ends", "[[[A]]]\r\n", 0, 1},
        {"markers compared whole", Section("~C~x", "1") + Section("~t~", "2"), 2, 0},
        {"long name cut, still counted", Section(std::string(70, 'L'), "v"), 1, 0},
        {"not a memo", "plain text", 0, 0},
    };
    for (const CountCase& c : cases) {
        // Start values that no case expects, so a count the function failed to set would show up
        // even where 0 is right.
        std::uint16_t filled = 99;
        std::uint16_t empty = 99;
        CountAttributeValues(c.memo.c_str(), &filled, &empty);
        EXPECT_EQ(filled, c.filled) << c.what;
        EXPECT_EQ(empty, c.empty) << c.what;
    }
}

TEST(AttributeValuesTest, ANullMemoCountsNothing) {
    // Not zero beforehand, so the test proves that a null memo sets both counts and does not just
    // return.
    std::uint16_t filled = 5;
    std::uint16_t empty = 5;
    CountAttributeValues(nullptr, &filled, &empty);
    EXPECT_EQ(filled, 0);
    EXPECT_EQ(empty, 0);
}

}  // namespace
}  // namespace verifytest
