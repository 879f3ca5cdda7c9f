// The C runtime's and Windows' text calls.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/host/win32.h"

namespace {

// Calls the text functions declared in win32.h and compares results, buffers and edge cases such
// as null and overlong input. Sign reduces a comparison to -1, 0 or 1, because only the sign of
// _stricmp's result has a meaning.
int Sign(int value) { return (value > 0) - (value < 0); }

TEST(TextCallsTest, StricmpComparesWithoutRegardToCase) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"abc", "ABC", 0}, {"Y", "y", 0},      {"abc", "abd", -1}, {"ABD", "abc", 1},
        {"ab", "abc", -1}, {"", "", 0},
        {"_", "A", -1},  // folded to lower case, as the runtime does: '_' sorts before 'a'
        {"\x82\xA0", "\x82\xA0", 0}, {"\xC4", "\xE4", -1},  // bytes above ASCII keep their case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(Sign(_stricmp(c.a, c.b)), c.sign);
    }
}

TEST(TextCallsTest, CaseChangesTouchAsciiLettersOnly) {
    // The byte C4 must not become E4, although Windows-1252 has them as upper and lower case of
    // one letter.
    char lower[] = "Path\\To\xC4\x82Z1";
    EXPECT_EQ(_strlwr(lower), lower);
    EXPECT_STREQ(lower, "path\\to\xC4\x82z1");
    char upper[] = "path\\to\xE4\x82z1";
    EXPECT_EQ(_strupr(upper), upper);
    EXPECT_STREQ(upper, "PATH\\TO\xE4\x82Z1");
    EXPECT_EQ(_strlwr(nullptr), nullptr);
}

TEST(TextCallsTest, LstrlenOfNullIsZero) {
    EXPECT_EQ(lstrlenA(nullptr), 0);
    EXPECT_EQ(lstrlenA(""), 0);
    EXPECT_EQ(lstrlenA("abc"), 3);
}

TEST(TextCallsTest, WsprintfFormatsAndStopsAtItsLimit) {
    char out[2048];
    EXPECT_EQ(wsprintfA(out, "%s=%d", "count", 42), 8);
    EXPECT_STREQ(out, "count=42");

    std::memset(out, 'x', sizeof(out));
    // 1500 characters exceed the limit but fit the 2048 bytes of out, so a missing limit would
    // show as a failed check, not as an overrun. The terminator belongs at out[kWsprintfMax].
    const std::string longText(1500, 'a');
    EXPECT_EQ(wsprintfA(out, "%s", longText.c_str()), kWsprintfMax);
    EXPECT_EQ(std::strlen(out), static_cast<std::size_t>(kWsprintfMax));
    EXPECT_EQ(out[kWsprintfMax + 1], 'x') << "nothing written past the terminator";
}

}  // namespace
