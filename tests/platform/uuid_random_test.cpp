// UuidFromStringA and the C runtime's generator and clock.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "frame/host/win32.h"

namespace {

// Checks how UuidFromStringA lays out and refuses texts, which numbers the runtime's generator
// draws, and how the clocks behave. The generator keeps a state for each thread, so its test
// compares a seeded thread with a fresh one.
constexpr long kInvalidStringUuid = 1702;

TEST(UuidTest, TextGivesBytesInWindowsOrder) {
    UUID uuid{};
    ASSERT_EQ(UuidFromStringA("6B29FC40-CA47-1067-B31D-00DD010662DA", &uuid), 0);
    EXPECT_EQ(uuid.data1, 0x6B29FC40u);
    EXPECT_EQ(uuid.data2, 0xCA47u);
    EXPECT_EQ(uuid.data3, 0x1067u);
    // The first three fields lie in memory with the low byte first, so 6B29FC40 becomes 40 FC 29
    // 6B. The last eight bytes keep the order of the text.
    const unsigned char expected[16] = {0x40, 0xFC, 0x29, 0x6B, 0x47, 0xCA, 0x67, 0x10,
                                        0xB3, 0x1D, 0x00, 0xDD, 0x01, 0x06, 0x62, 0xDA};
    EXPECT_EQ(std::memcmp(&uuid, expected, sizeof(expected)), 0);
}

TEST(UuidTest, UpperAndLowerCaseGiveTheSameGuid) {
    UUID upper{};
    UUID lower{};
    ASSERT_EQ(UuidFromStringA("ABCDEF01-2345-6789-ABCD-EF0123456789", &upper), 0);
    ASSERT_EQ(UuidFromStringA("abcdef01-2345-6789-abcd-ef0123456789", &lower), 0);
    EXPECT_EQ(std::memcmp(&upper, &lower, sizeof(UUID)), 0);
}

TEST(UuidTest, NullTextGivesTheNilGuid) {
    UUID uuid;
    // Filled with a pattern first, so that the nil GUID must really be written and not just left
    // over.
    std::memset(&uuid, 0xAB, sizeof(uuid));
    EXPECT_EQ(UuidFromStringA(nullptr, &uuid), 0);
    const UUID nil{};
    EXPECT_EQ(std::memcmp(&uuid, &nil, sizeof(UUID)), 0);
}

TEST(UuidTest, MalformedTextsAreRefused) {
    // Several cases are exactly 36 characters long, such as those with a missing or misplaced
    // dash, so checking the length alone would let them pass. The empty text is refused, unlike
    // null.
    const char* const cases[] = {
        "",
        "{6B29FC40-CA47-1067-B31D-00DD010662DA}",
        "6B29FC40-CA47-1067-B31D-00DD010662D",    // 35 characters
        "6B29FC40-CA47-1067-B31D-00DD010662DAA",  // 37 characters
        "6B29FC40-CA47-1067-B31D-00DD010662DG",   // not a hex digit
        "6B29FC40CA47-1067-B31D-00DD010662DA0",   // dash missing
        "6B29FC4-0CA47-1067-B31D-00DD010662DA",   // dash misplaced
        "6B29FC40-CA47-1067-B31D 00DD010662DA",
        " 6B29FC40-CA47-1067-B31D-00DD010662D",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        UUID uuid{};
        EXPECT_EQ(UuidFromStringA(text, &uuid), kInvalidStringUuid);
    }
}

TEST(RandomTest, SequenceIsTheWindowsRuntimes) {
    const std::vector<int> expected = {41,    18467, 6334,  26500, 19169,
                                       15724, 11478, 29358, 26962, 24464};
    // Seeding makes the result independent of draws by earlier tests on this thread.
    crt::srand(1);
    std::vector<int> drawn;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        drawn.push_back(crt::rand());
    }
    EXPECT_EQ(drawn, expected);

    // A thread that never seeded starts as if seeded with 1.
    std::vector<int> unseeded;
    // This thread has already drawn ten numbers. With a shared state the new one would go on with
    // the eleventh instead of starting at 41. The join comes before unseeded is read, so the two
    // threads do not race.
    std::thread([&] {
        for (std::size_t i = 0; i < expected.size(); ++i) {
            unseeded.push_back(crt::rand());
        }
    }).join();
    EXPECT_EQ(unseeded, expected);
}

TEST(RandomTest, ValuesStayWithinFifteenBits) {
    crt::srand(0xDEADBEEF);
    for (int i = 0; i < 10000; ++i) {
        const int value = crt::rand();
        ASSERT_GE(value, 0);
        // 32767 is 2^15 - 1, the largest value of fifteen bits.
        ASSERT_LE(value, 32767);
    }
}

TEST(ClockTest, TimeDeliversSecondsThroughBothWays) {
    std::int32_t stored = 0;
    const std::int32_t returned = crt::time(&stored);
    // Starting from 0, stored can equal a present-day time only if the call wrote it.
    EXPECT_EQ(stored, returned);
    EXPECT_GT(returned, 1600000000);  // after 2020: seconds since 1970, not milliseconds
}

TEST(ClockTest, TickCountNeverGoesBack) {
    DWORD previous = GetTickCount();
    for (int i = 0; i < 2000; ++i) {
        const DWORD now = GetTickCount();
        // Equal values are allowed, since many calls fall within one tick.
        ASSERT_GE(now, previous);
        previous = now;
    }
}

}  // namespace
