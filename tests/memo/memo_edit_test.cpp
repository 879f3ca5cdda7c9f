// Changing memos in place: add, append and delete, their limits and what they refuse.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/host/kivo_design.h"
#include "tests/memo/case_name.h"

namespace {

// A memo buffer of the host's size holding `text`.
struct Memo {
    // The parentheses matter: braces would select the initializer-list constructor instead of
    // making kMemoBufferSize zero characters.
    std::vector<char> buffer = std::vector<char>(kMemoBufferSize, '\0');
    // Copies the terminator too and does not check the size, so `text` must be shorter than
    // kMemoBufferSize.
    explicit Memo(const std::string& text = "") { std::memcpy(buffer.data(), text.c_str(), text.size() + 1); }
    char* data() { return buffer.data(); }
    std::string text() const { return buffer.data(); }
};

// Returns "<absent>" for a missing name, so that a test can tell it from an attribute whose value
// is empty. The string is built from pointer and length and needs no terminator behind the value.
std::string ValueOf(const char* memo, const char* name) {
    const char* value = nullptr;
    int length = 0;
    return bGetAttribute(memo, name, &value, &length) ? std::string(value, length) : "<absent>";
}

TEST(AddAttribute, AppendsASectionEvenWhenTheNameExists) {
    Memo memo;
    EXPECT_EQ(bAddAttribute(memo.data(), kMemoTextLimit, "A", "x"), 1);
    // An empty value is still written with its line end, which leaves an empty line after the
    // header.
    EXPECT_EQ(bAddAttribute(memo.data(), kMemoTextLimit, "A", ""), 1);
    EXPECT_EQ(memo.text(), "[[[A]]]\r\nx\r\n[[[A]]]\r\n\r\n");
}

// The missing line end has to be written first; otherwise the new header would stand in the middle
// of a line and read as part of A's value.
TEST(AddAttribute, ClosesALastValueThatLacksItsLineEnd) {
    Memo memo("[[[A]]]\r\nx");
    EXPECT_EQ(bAddAttribute(memo.data(), kMemoTextLimit, "B", "y"), 1);
    EXPECT_EQ(memo.text(), "[[[A]]]\r\nx\r\n[[[B]]]\r\ny\r\n");
}

// The limit counts characters without the terminator. Here the section takes 7 + 2 + 5 + 2 = 16,
// so a limit of 15 is refused with the memo unchanged and 16 is accepted.
TEST(AddAttribute, RespectsTheLimitExactly) {
    const std::string result = "[[[A]]]\r\nvalue\r\n";
    Memo memo;
    EXPECT_EQ(bAddAttribute(memo.data(), static_cast<int>(result.size()) - 1, "A", "value"), 0);
    EXPECT_EQ(memo.text(), "");
    EXPECT_EQ(bAddAttribute(memo.data(), static_cast<int>(result.size()), "A", "value"), 1);
    EXPECT_EQ(memo.text(), result);
}

TEST(AddAttribute, FillsTheMemoBufferToItsLastCharacter) {
    Memo memo;
    const std::string value(kMemoTextLimit - 11, 'v');   // 11 = "[[[A]]]" and two line ends
    EXPECT_EQ(bAddAttribute(memo.data(), kMemoTextLimit, "A", value.c_str()), 1);
    EXPECT_EQ(memo.text().size(), static_cast<std::size_t>(kMemoTextLimit));
    // The memo is full, so even a section with an empty value finds no room.
    EXPECT_EQ(bAddAttribute(memo.data(), kMemoTextLimit, "B", ""), 0);
    // A limit above the buffer's does not let a memo grow beyond it.
    EXPECT_EQ(bAddAttribute(memo.data(), 65535, "B", ""), 0);
    // The last byte stays reserved for the terminator.
    EXPECT_EQ(memo.buffer.back(), '\0');
}

// The memo already has 12 characters against a limit of 5. It is refused as it stands, not cut
// down to fit.
TEST(AddAttribute, RefusesAMemoAlreadyBeyondTheLimit) {
    Memo memo("[[[A]]]\r\nx\r\n");
    EXPECT_EQ(bAddAttribute(memo.data(), 5, "B", "y"), 0);
    EXPECT_EQ(memo.text(), "[[[A]]]\r\nx\r\n");
}

struct RefusedCase {
    const char* what;
    std::string name;
    std::string value;
};

class AddRefuses : public testing::TestWithParam<RefusedCase> {};

// Names and values that would read back as something else are refused, memo unchanged.
TEST_P(AddRefuses, WhatTheFormatCannotHold) {
    const RefusedCase& c = GetParam();
    Memo memo("[[[Keep]]]\r\nk\r\n");
    EXPECT_EQ(bAddAttribute(memo.data(), kMemoTextLimit, c.name.c_str(), c.value.c_str()), 0);
    // None of the names in the table is Keep, so append finds no value to extend and has to refuse
    // what add refuses.
    EXPECT_EQ(bAppendAttribute(memo.data(), kMemoTextLimit, c.name.c_str(), c.value.c_str()), 0);
    EXPECT_EQ(memo.text(), "[[[Keep]]]\r\nk\r\n");
}

// A name "A]" would be written as "[[[A]]]]", where the first closing already follows the A. An
// opening matters in a value only at its start or after a line end, where it would begin a
// section.
INSTANTIATE_TEST_SUITE_P(
    Texts, AddRefuses,
    testing::Values(RefusedCase{"empty name", "", "v"},
                    RefusedCase{"name ending in bracket", "A]", "v"},
                    RefusedCase{"name holding the closing", "A]]]B", "v"},
                    RefusedCase{"name holding a line end", "A\r\nB", "v"},
                    RefusedCase{"name of 64 characters", std::string(64, 'n'), "v"},
                    RefusedCase{"value beginning with an opening", "A", "[[[B]]]"},
                    RefusedCase{"value with a section on a new line", "A", "x\r\n[[[B]]]\r\ny"}),
    CaseName<RefusedCase>);

TEST(AddAttribute, WritesWhatReadsBackUnchanged) {
    // These values contain pieces of the format in harmless places. "x\r", for example, is stored
    // as "x\r\r\n", and reading must take off just the final line end to get the same text back.
    const std::vector<std::string> values{"", "a\r\nb", "a[[[b", "]]]", "\r\n", "x\r", "a\r\n\r\n"};
    Memo memo;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string name = "N" + std::to_string(i);
        ASSERT_EQ(bAddAttribute(memo.data(), kMemoTextLimit, name.c_str(), values[i].c_str()), 1) << i;
    }
    // 63 characters is the longest name that add accepts and that bErrorCheck finds valid.
    EXPECT_EQ(bAddAttribute(memo.data(), kMemoTextLimit, std::string(63, 'n').c_str(), "long"), 1);
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(ValueOf(memo.data(), ("N" + std::to_string(i)).c_str()), values[i]) << i;
    }
    EXPECT_EQ(ValueOf(memo.data(), std::string(63, 'n').c_str()), "long");
    EXPECT_EQ(bErrorCheck(memo.data()), 0);
}

// Rows with `result` 0 repeat `before` in `after`: a refused append must not leave a partial
// change.
struct AppendCase {
    const char* what;
    std::string before;
    const char* name;
    const char* value;
    int result;
    std::string after;
};

class AppendAttribute : public testing::TestWithParam<AppendCase> {};

TEST_P(AppendAttribute, ExtendsTheFirstValueOrAdds) {
    const AppendCase& c = GetParam();
    Memo memo(c.before);
    EXPECT_EQ(bAppendAttribute(memo.data(), kMemoTextLimit, c.name, c.value), c.result);
    EXPECT_EQ(memo.text(), c.after);
}

// The joined text is what counts, not the appended part alone. "[" followed by "[[x" gives "[[[x"
// at the start of a line and is refused, although neither piece is an opening. The same "[[[x"
// after "ab" lands inside a line and is accepted, but after "ab" and a line end it is refused.
INSTANTIATE_TEST_SUITE_P(
    Memos, AppendAttribute,
    testing::Values(
        AppendCase{"absent name adds", "", "A", "x", 1, "[[[A]]]\r\nx\r\n"},
        AppendCase{"present name extends", "[[[A]]]\r\nx\r\n[[[B]]]\r\nb\r\n", "A", "yz", 1,
                   "[[[A]]]\r\nxyz\r\n[[[B]]]\r\nb\r\n"},
        AppendCase{"empty value", "[[[A]]]\r\n\r\n", "A", "v", 1, "[[[A]]]\r\nv\r\n"},
        AppendCase{"empty body gets its line end", "[[[A]]]\r\n[[[B]]]\r\nb\r\n", "A", "v", 1,
                   "[[[A]]]\r\nv\r\n[[[B]]]\r\nb\r\n"},
        AppendCase{"first of two", "[[[A]]]\r\n1\r\n[[[A]]]\r\n2\r\n", "A", "+", 1,
                   "[[[A]]]\r\n1+\r\n[[[A]]]\r\n2\r\n"},
        AppendCase{"joint would open a section", "[[[A]]]\r\n[\r\n", "A", "[[x", 0, "[[[A]]]\r\n[\r\n"},
        AppendCase{"joint after a line end", "[[[A]]]\r\nab\r\n\r\n", "A", "[[[x", 0,
                   "[[[A]]]\r\nab\r\n\r\n"},
        AppendCase{"appended text opens a section", "[[[A]]]\r\nx\r\n", "A", "y\r\n[[[B", 0, "[[[A]]]\r\nx\r\n"},
        AppendCase{"joint inside a line is text", "[[[A]]]\r\nab\r\n", "A", "[[[x", 1, "[[[A]]]\r\nab[[[x\r\n"}),
    CaseName<AppendCase>);

// Extending a value costs only the added characters, as the header and line ends exist already.
// The memo has 12 characters and "yz" adds 2, so a limit of 13 fails and 14 succeeds.
TEST(AppendAttribute, RespectsTheLimit) {
    const std::string before = "[[[A]]]\r\nx\r\n";
    Memo memo(before);
    EXPECT_EQ(bAppendAttribute(memo.data(), static_cast<int>(before.size()) + 1, "A", "yz"), 0);
    EXPECT_EQ(memo.text(), before);
    EXPECT_EQ(bAppendAttribute(memo.data(), static_cast<int>(before.size()) + 2, "A", "yz"), 1);
    EXPECT_EQ(memo.text(), "[[[A]]]\r\nxyz\r\n");
}

struct DeleteCase {
    const char* what;
    std::string before;
    const char* name;
    int result;
    std::string after;
};

class DelAttribute : public testing::TestWithParam<DeleteCase> {};

TEST_P(DelAttribute, RemovesTheFirstSectionOfTheName) {
    const DeleteCase& c = GetParam();
    Memo memo(c.before);
    EXPECT_EQ(bDelAttribute(memo.data(), c.name), c.result);
    EXPECT_EQ(memo.text(), c.after);
}

// One call removes one section, header and value together. With two sections named A, the second
// remains and becomes the first match for that name. A result of 0 goes with an unchanged memo.
INSTANTIATE_TEST_SUITE_P(
    Memos, DelAttribute,
    testing::Values(
        DeleteCase{"only", "[[[A]]]\r\nx\r\n", "A", 1, ""},
        DeleteCase{"middle", "[[[A]]]\r\n1\r\n[[[B]]]\r\n2\r\n[[[C]]]\r\n3\r\n", "B", 1,
                   "[[[A]]]\r\n1\r\n[[[C]]]\r\n3\r\n"},
        DeleteCase{"first of two", "[[[A]]]\r\n1\r\n[[[A]]]\r\n2\r\n", "A", 1, "[[[A]]]\r\n2\r\n"},
        DeleteCase{"absent", "[[[A]]]\r\n1\r\n", "B", 0, "[[[A]]]\r\n1\r\n"},
        DeleteCase{"case counts", "[[[A]]]\r\n1\r\n", "a", 0, "[[[A]]]\r\n1\r\n"},
        DeleteCase{"damaged memo", "junk", "A", 0, "junk"}),
    CaseName<DeleteCase>);

TEST(DelAttribute, LeavesAMemoWithoutTerminatorAlone) {
    // The header of A is present, so the result of 0 does not come from an absent name. With no
    // terminator in the buffer, the memo has no end up to which the remaining text could be moved
    // forward.
    std::vector<char> buffer(kMemoBufferSize, 'x');
    const std::string head = "[[[A]]]\r\n";
    std::copy(head.begin(), head.end(), buffer.begin());
    EXPECT_EQ(bDelAttribute(buffer.data(), "A"), 0);
    EXPECT_EQ(buffer[0], '[');
}

}  // namespace
