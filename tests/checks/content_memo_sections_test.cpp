// The section structure of memo texts: each status, the insertions in both kinds of run,
// and texts at the position limit and the end of the buffer.
#include <gtest/gtest.h>

#include <string>

#include "tests/checks/content_fixture.h"
#include "verify/content/check_memo_sections.h"

namespace verifytest {
namespace {

// One memo and the outcome expected of it. The status and the changed flag are independent: a text
// can be altered and still end in a fault.
struct SectionsCase {
    const char* what;
    std::string memo;
    int fix;
    int status;
    bool changed;
    std::string after;   // the text after the check
};

// Names on both sides of the length limit: 63 characters are accepted, 64 are too long.
const std::string kName63(63, 'N');
const std::string kName64(64, 'N');

// An empty body gets its line end even when fix is 0, while the other insertions need fix. In
// "[[[A]]]x[[[B]]]y" four line ends are missing: after each name and after each body. Each
// insertion adds 2 characters, so 16 become 24. The last case shows a change that stays in the
// text although a later section then fails.
const SectionsCase kCases[] = {
    {"empty", "", 1, kMemoSectionsSound, false, ""},
    {"one section", "[[[A]]]\r\nx\r\n", 0, kMemoSectionsSound, false, "[[[A]]]\r\nx\r\n"},
    {"two sections", "[[[A]]]\r\nx\r\n[[[B]]]\r\ny\r\n", 1, kMemoSectionsSound, false,
     "[[[A]]]\r\nx\r\n[[[B]]]\r\ny\r\n"},
    {"no opening", "x[[[A]]]\r\ny\r\n", 1, kMemoNoOpening, false, "x[[[A]]]\r\ny\r\n"},
    {"unterminated section", "[[[A]]]\r\nx\r\n[[[B", 0, kMemoNoClosing, false,
     "[[[A]]]\r\nx\r\n[[[B"},
    {"name of 63", "[[[" + kName63 + "]]]\r\nx\r\n", 0, kMemoSectionsSound, false,
     "[[[" + kName63 + "]]]\r\nx\r\n"},
    {"name of 64", "[[[" + kName64 + "]]]\r\nx\r\n", 1, kMemoNameTooLong, false,
     "[[[" + kName64 + "]]]\r\nx\r\n"},
    {"body behind closing, check only", "[[[A]]]x\r\n", 0, kMemoNoLineAfterName, false,
     "[[[A]]]x\r\n"},
    {"body behind closing, repaired", "[[[A]]]x\r\n", 1, kMemoSectionsSound, true,
     "[[[A]]]\r\nx\r\n"},
    {"closing at the end of the text", "[[[A]]]", 0, kMemoNoLineAfterName, false, "[[[A]]]"},
    {"empty body, check only", "[[[A]]]\r\n[[[B]]]\r\ny\r\n", 0, kMemoSectionsSound, true,
     "[[[A]]]\r\n\r\n[[[B]]]\r\ny\r\n"},
    {"empty body, repaired", "[[[A]]]\r\n[[[B]]]\r\ny\r\n", 1, kMemoSectionsSound, true,
     "[[[A]]]\r\n\r\n[[[B]]]\r\ny\r\n"},
    {"empty last body", "[[[A]]]\r\n", 0, kMemoSectionsSound, true, "[[[A]]]\r\n\r\n"},
    {"body into next opening, check only", "[[[A]]]\r\nabc[[[B]]]\r\ny\r\n", 0,
     kMemoSectionsSound, false, "[[[A]]]\r\nabc[[[B]]]\r\ny\r\n"},
    {"body into next opening, repaired", "[[[A]]]\r\nabc[[[B]]]\r\ny\r\n", 1, kMemoSectionsSound,
     true, "[[[A]]]\r\nabc\r\n[[[B]]]\r\ny\r\n"},
    {"last body unended, repaired", "[[[A]]]\r\nx", 1, kMemoSectionsSound, true,
     "[[[A]]]\r\nx\r\n"},
    {"several faults, repaired one after another", "[[[A]]]x[[[B]]]y", 1, kMemoSectionsSound,
     true, "[[[A]]]\r\nx\r\n[[[B]]]\r\ny\r\n"},
    {"a change before a failure", "[[[A]]]\r\n[[[B", 0, kMemoNoClosing, true,
     "[[[A]]]\r\n\r\n[[[B"},
};

TEST(MemoSectionsTest, StatusChangeAndTextOfEachCase) {
    for (const SectionsCase& c : kCases) {
        // The check edits the text in place, so each case gets a buffer of its own.
        MemoBuffer memo(c.memo);
        const MemoSectionsResult result = CheckMemoSections(memo.data(), c.fix);
        EXPECT_EQ(result.status, c.status) << c.what;
        EXPECT_EQ(result.ok(), c.status == kMemoSectionsSound) << c.what;
        EXPECT_EQ(result.changed, c.changed) << c.what;
        EXPECT_EQ(memo.Text(), c.after) << c.what;
    }
}

TEST(MemoSectionsTest, ARepairedTextIsSoundWhenCheckedAgain) {
    // Combines a body directly behind its name, an empty body and an unended last body, so the
    // second run proves that none of the insertions creates a new fault.
    MemoBuffer memo("[[[A]]]abc[[[B]]]\r\n[[[C]]]\r\nz");
    ASSERT_TRUE(CheckMemoSections(memo.data(), 1).changed);
    const MemoSectionsResult again = CheckMemoSections(memo.data(), 1);
    EXPECT_TRUE(again.ok());
    EXPECT_FALSE(again.changed);
}

// A first section whose body fills the text up to `length` characters, ending in CR LF,
// followed by `tail`.
std::string PaddedMemo(std::size_t length, const std::string& tail) {
    const std::string head = "[[[A]]]\r\n";
    // The head takes 9 characters and the line end 2: a length of 100 with a tail of 9 leaves 80
    // for the body. The length must cover head, tail and line end, because the subtraction is
    // unsigned and would wrap to a huge count.
    const std::size_t body = length - head.size() - tail.size() - 2;
    return head + std::string(body, 'x') + "\r\n" + tail;
}

TEST(MemoSectionsTest, TextFromThePositionLimitOnIsLeftOver) {
    // The last section starts before the limit and ends at the end of the buffer's text.
    MemoBuffer before(PaddedMemo(kMemoBufferSize - 1, Section("B", "y")));
    EXPECT_EQ(CheckMemoSections(before.data(), 1).status, kMemoSectionsSound);

    // A section opening at the limit is not looked at, sound or not.
    MemoBuffer at(PaddedMemo(kMemoPositionLimit + 3, "[[["));
    const MemoSectionsResult result = CheckMemoSections(at.data(), 1);
    EXPECT_EQ(result.status, kMemoTextBeyondLimit);
    EXPECT_FALSE(result.changed);
}

TEST(MemoSectionsTest, InsertionsStopAtTheLimitAndStayInsideTheBuffer) {
    // 32761 characters: one insertion fits and makes 32763; the next is refused.
    const std::string text = "[[[A]]]x" + std::string(kMemoPositionLimit - 1 - 8, 'y');
    MemoBuffer memo(text);
    const MemoSectionsResult result = CheckMemoSections(memo.data(), 1);
    // The first insertion has used up the room, so the missing end of the body stays and becomes
    // the reported fault, although the text was changed.
    EXPECT_EQ(result.status, kMemoBodyNoLine);
    EXPECT_TRUE(result.changed);
    // The line end goes in after the 7 characters of the name section; the x follows it, and the
    // rest starts at index 8.
    EXPECT_EQ(memo.Text(), "[[[A]]]\r\nx" + text.substr(8));
    EXPECT_EQ(memo.Text().size(), static_cast<std::size_t>(kMemoPositionLimit + 1));

    // 32762 characters: nothing may be inserted any more.
    const std::string full = "[[[A]]]x" + std::string(kMemoPositionLimit - 8, 'y');
    MemoBuffer atLimit(full);
    const MemoSectionsResult refused = CheckMemoSections(atLimit.data(), 1);
    // One character more than before and even the first insertion is refused, so the earlier fault
    // is reported and the text stays as it was.
    EXPECT_EQ(refused.status, kMemoNoLineAfterName);
    EXPECT_FALSE(refused.changed);
    EXPECT_EQ(atLimit.Text(), full);
}

TEST(MemoSectionsTest, AnEmptyBodyAtTheLimitIsAFault) {
    // The tail is a section with an empty body, which is mended without fix. At one character
    // below the limit the line end still fits.
    const std::string memo = PaddedMemo(kMemoPositionLimit - 1, "[[[B]]]\r\n");
    MemoBuffer fits(memo);
    EXPECT_TRUE(CheckMemoSections(fits.data(), 0).changed);

    MemoBuffer tooLong(PaddedMemo(kMemoPositionLimit, "[[[B]]]\r\n"));
    const MemoSectionsResult result = CheckMemoSections(tooLong.data(), 0);
    // At the limit the same empty body can no longer be mended, so it turns from a silent change
    // into a fault.
    EXPECT_EQ(result.status, kMemoBodyNoLine);
    EXPECT_FALSE(result.changed);
}

TEST(MemoSectionsTest, AClosingAtTheLastByteOfTheBufferIsNotReadBehind) {
    // The text fills the buffer to its last character; its last section ends in "]]]".
    const std::string text = PaddedMemo(kMemoBufferSize - 1, "[[[B]]]");
    ASSERT_EQ(text.size(), kMemoBufferSize - 1);
    for (int fix : {0, 1}) {
        MemoBuffer memo(text);
        // Repair gives the same result as a plain check, because a text this long has no room for
        // an insertion.
        EXPECT_EQ(CheckMemoSections(memo.data(), fix).status, kMemoNoLineAfterName) << fix;
        EXPECT_EQ(memo.Text(), text);
    }
}

TEST(MemoSectionsTest, ABufferWithoutTerminatorIsReadOnlyToItsEnd) {
    MemoBuffer memo;
    // The first three characters already form an opening, so the search for a closing runs through
    // the whole buffer and has to stop at its size, as no zero byte ends it.
    memo.FillWithoutTerminator('[');
    const MemoSectionsResult result = CheckMemoSections(memo.data(), 1);
    EXPECT_EQ(result.status, kMemoNoClosing);
    EXPECT_FALSE(result.changed);
}

}  // namespace
}  // namespace verifytest
