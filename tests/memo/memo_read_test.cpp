// Reading attributes: the walk from a position, the lookup by name and the bounded copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frame/host/kivo_design.h"
#include "tests/memo/case_name.h"

namespace {

// One memo text and what bFindAttribute must deliver for it. Offsets count from the start of the
// text, and a text without a usable section expects 0 as the result, -1 as the name offset and 0
// in the other three outputs.
struct FindCase {
    const char* what;
    std::string text;
    int found, nameOffset, nameLength, valueOffset, valueLength;
};

class FindAttribute : public testing::TestWithParam<FindCase> {};

TEST_P(FindAttribute, DeliversTheNextSection) {
    const FindCase& c = GetParam();
    // No case expects 99, so an output that the call leaves unwritten fails its comparison, also
    // when no section is found.
    int nameOffset = 99, nameLength = 99, valueOffset = 99, valueLength = 99;
    EXPECT_EQ(bFindAttribute(c.text.c_str(), &nameOffset, &nameLength, &valueOffset, &valueLength), c.found);
    EXPECT_EQ(nameOffset, c.nameOffset);
    EXPECT_EQ(nameLength, c.nameLength);
    EXPECT_EQ(valueOffset, c.valueOffset);
    EXPECT_EQ(valueLength, c.valueLength);
}

// The value starts right behind the closing brackets and runs to the next opening at a line start
// or to the end, line ends included. In "[[[A]]]\r\nx\r\n" the name lies at 3, the value at 3 + 1
// + 3 = 7, and its 5 characters are "\r\nx\r\n". An opening without a closing on its line is
// skipped: in "[[[A\r\nvalue\r\n[[[B]]]" the first section delivered is B, with its name at 16 and
// its value at 20.
INSTANTIATE_TEST_SUITE_P(
    Memos, FindAttribute,
    testing::Values(
        FindCase{"empty memo", "", 0, -1, 0, 0, 0},
        FindCase{"no sections", "plain text\r\n", 0, -1, 0, 0, 0},
        FindCase{"one section", "[[[A]]]\r\nx\r\n", 1, 3, 1, 7, 5},
        FindCase{"empty value", "[[[Name]]]\r\n\r\n[[[B]]]\r\ny\r\n", 1, 3, 4, 10, 4},
        FindCase{"two-line value", "[[[A]]]\r\nl1\r\nl2\r\n", 1, 3, 1, 7, 10},
        FindCase{"opening inside a line is value text", "[[[A]]]\r\na[[[b\r\n[[[C]]]\r\nz\r\n", 1, 3, 1, 7, 9},
        FindCase{"opening inside the first line is no section", "junk[[[A]]]\r\nx\r\n", 0, -1, 0, 0, 0},
        FindCase{"section on a later line", "junk\r\n[[[A]]]\r\nx\r\n", 1, 9, 1, 13, 5},
        FindCase{"unterminated opening is passed over", "[[[A\r\nvalue\r\n[[[B]]]\r\nv\r\n", 1, 16, 1, 20, 5},
        FindCase{"unterminated opening at the end", "[[[ABC", 0, -1, 0, 0, 0},
        FindCase{"empty name is passed over", "[[[]]]\r\nx\r\n[[[B]]]\r\ny\r\n", 1, 14, 1, 18, 5},
        FindCase{"closing without line end", "[[[A]]]x\r\n", 1, 3, 1, 7, 3},
        FindCase{"last value without line end", "[[[A]]]\r\nx", 1, 3, 1, 7, 3},
        FindCase{"closing at the very end", "[[[A]]]", 1, 3, 1, 7, 0},
        FindCase{"name of 70 characters", "[[[" + std::string(70, 'n') + "]]]\r\nx\r\n", 1, 3, 70, 76, 5}),
    CaseName<FindCase>);

// The defaulted comparison lets a whole walk be checked against an expected vector. The length is
// the raw one, with the line ends around the value counted in.
struct Attribute {
    std::string name;
    int valueLength;
    bool operator==(const Attribute&) const = default;
};

// Walks a memo as verification does: from each position to the next behind the value.
std::vector<Attribute> Walk(const char* memo) {
    std::vector<Attribute> seen;
    const char* position = memo;
    int nameOffset = 0, nameLength = 1, valueOffset = 0, valueLength = 0;
    while (true) {
        bFindAttribute(position, &nameOffset, &nameLength, &valueOffset, &valueLength);
        // A name offset of -1 is the normal end of the walk. The test on the value's offset and
        // length also guarantees progress: whatever passes it moves the position forward by at
        // least one character, so the loop cannot stand still.
        if (nameOffset < 0 || nameLength <= 0 || valueOffset <= 0 || valueLength < 0) break;
        seen.push_back({std::string(position + nameOffset, nameLength), valueLength});
        // The offsets are relative to the current position, not to the memo, so both are added to
        // it. In "[[[A]]]\r\nx\r\n[[[B" the first round moves by 7 + 5 = 12, exactly onto the
        // second opening.
        position += valueOffset + valueLength;
    }
    return seen;
}

// The raw lengths show the line ends: 4 for an empty value that is just two line ends, 2 + 3 + 2 =
// 7 for "red" and 2 + 1 + 2 = 5 for "3".
TEST(FindAttributeWalk, VisitsEverySectionOnce) {
    const std::vector<Attribute> expected{{"~C~", 4}, {"Colour", 7}, {"Size", 5}};
    EXPECT_EQ(Walk("[[[~C~]]]\r\n\r\n[[[Colour]]]\r\nred\r\n[[[Size]]]\r\n3\r\n"), expected);
}

// Damage behind a good section doesn't cost that section, and a memo made of unclosed openings
// alone yields nothing and still lets the walk end.
TEST(FindAttributeWalk, EndsOnDamagedMemos) {
    EXPECT_EQ(Walk("[[[A]]]\r\nx\r\n[[[B"), (std::vector<Attribute>{{"A", 5}}));
    EXPECT_EQ(Walk("[[[A\r\n[[[A\r\n[[[A"), std::vector<Attribute>{});
}

// A memo buffer filled to its last byte without a terminator is read no further than the
// memo's 32765 characters (the sanitizer build catches any read beyond).
TEST(FindAttributeWalk, StopsAtTheMemoLimitWithoutTerminator) {
    // The vector holds exactly 32765 characters and no zero, so the one thing that can stop the
    // search for the value's end is the limit itself.
    std::vector<char> buffer(32765, 'x');
    const std::string head = "[[[A]]]\r\n";
    std::copy(head.begin(), head.end(), buffer.begin());
    int nameOffset, nameLength, valueOffset, valueLength;
    ASSERT_EQ(bFindAttribute(buffer.data(), &nameOffset, &nameLength, &valueOffset, &valueLength), 1);
    // The value begins at 7 and takes in the remaining 32758 characters, which ends it exactly at
    // the limit.
    EXPECT_EQ(valueOffset + valueLength, 32765);
}

// Memo and name may each be null, which counts as not found. The value is used only when found is
// 1.
struct GetCase {
    const char* what;
    const char* memo;
    const char* name;
    int found;
    std::string value;
};

class GetAttribute : public testing::TestWithParam<GetCase> {};

TEST_P(GetAttribute, FindsTheFirstSectionOfTheName) {
    const GetCase& c = GetParam();
    // Both outputs start with values that a failed lookup must replace by null and 0, so a caller
    // never goes on with an earlier result.
    const char* value = "unset";
    int length = -1;
    EXPECT_EQ(bGetAttribute(c.memo, c.name, &value, &length), c.found);
    if (c.found) {
        // The length bounds the value, so the check does not count on a terminator behind it.
        EXPECT_EQ(std::string(value, length), c.value);
    } else {
        EXPECT_EQ(value, nullptr);
        EXPECT_EQ(length, 0);
    }
}

// Unlike the raw walk, the lookup strips the line end behind the closing and the one at the end of
// the value, while inner line ends stay: "\r\nl1\r\nl2\r\n" becomes "l1\r\nl2". A section with an
// empty body is found with length 0, which differs from an absent one by the result 1. Names must
// match in full and in case, and the first of two equal names wins.
INSTANTIATE_TEST_SUITE_P(
    Memos, GetAttribute,
    testing::Values(
        GetCase{"simple", "[[[A]]]\r\nx\r\n", "A", 1, "x"},
        GetCase{"second section", "[[[A]]]\r\nx\r\n[[[B]]]\r\nyy\r\n", "B", 1, "yy"},
        GetCase{"empty value", "[[[A]]]\r\n\r\n", "A", 1, ""},
        GetCase{"empty body", "[[[A]]]\r\n[[[B]]]\r\ny\r\n", "A", 1, ""},
        GetCase{"two lines", "[[[A]]]\r\nl1\r\nl2\r\n", "A", 1, "l1\r\nl2"},
        GetCase{"first of two", "[[[A]]]\r\none\r\n[[[A]]]\r\ntwo\r\n", "A", 1, "one"},
        GetCase{"last value without line end", "[[[A]]]\r\nx", "A", 1, "x"},
        GetCase{"case counts", "[[[a]]]\r\nx\r\n", "A", 0, ""},
        GetCase{"prefix is not the name", "[[[AB]]]\r\nx\r\n", "A", 0, ""},
        GetCase{"absent", "[[[A]]]\r\nx\r\n", "B", 0, ""},
        GetCase{"null memo", nullptr, "A", 0, ""},
        GetCase{"null name", "[[[A]]]\r\nx\r\n", nullptr, 0, ""}),
    CaseName<GetCase>);

// The size passed counts the terminator: 8 bytes hold all of "abcdef", 3 leave room for "ab", and
// 1 for the empty string.
TEST(GetAttributeValue, CopiesBoundedAndTerminated) {
    const char* memo = "[[[A]]]\r\nabcdef\r\n";
    char out[8];
    GetAttributeValue(memo, "A", out, sizeof out);
    EXPECT_STREQ(out, "abcdef");
    GetAttributeValue(memo, "A", out, 3);
    EXPECT_STREQ(out, "ab");
    GetAttributeValue(memo, "A", out, 1);
    EXPECT_STREQ(out, "");
    // Old text in the buffer shows that a missing attribute empties it and does not leave it as it
    // was.
    std::strcpy(out, "stale");
    GetAttributeValue(memo, "Missing", out, sizeof out);
    EXPECT_STREQ(out, "");
}

}  // namespace
