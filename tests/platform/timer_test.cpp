// SetTimer and KillTimer served by the host's message loop.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <utility>

#include "frame/host/win32.h"
#include "host/platform/message_loop.h"

namespace {

// Sets timers whose procedures note each call in gCalls and gLastCall, drives them with
// RunMessageLoop or PumpDueTimers, and checks who was called and how often. RunLoopUntil keeps the
// loop going until a condition on those notes holds. Timers, speed and notes outlive a single
// test, so the fixture clears the counts before each test and afterwards kills the window's timers
// and returns to real time.
constexpr HWND kWindow = 0x1234;
constexpr UINT kWmTimer = 0x113;

struct Call {
    HWND window;
    UINT message;
    UINT id;
};

// What each procedure saw, by procedure name.
std::map<std::pair<char, UINT>, int> gCalls;
// Not cleared between tests, so it may be read only after the test has seen a call of its own.
Call gLastCall{};

void Note(char proc, HWND window, UINT message, UINT id) {
    ++gCalls[{proc, id}];
    gLastCall = {window, message, id};
}

void KIVO_STDCALL CountingProc(HWND window, UINT message, UINT id, DWORD) {
    Note('c', window, message, id);
}

void KIVO_STDCALL OtherProc(HWND window, UINT message, UINT id, DWORD) {
    Note('o', window, message, id);
}

void KIVO_STDCALL SelfKillingProc(HWND window, UINT message, UINT id, DWORD) {
    Note('k', window, message, id);
    // Kills the timer while its own call is still running, so the loop must cope with a timer that
    // is gone when the procedure returns.
    KillTimer(window, id);
}

int Calls(char proc, UINT id) {
    // Looks up with find, as operator[] would add an entry for each question asked.
    const auto found = gCalls.find({proc, id});
    return found == gCalls.end() ? 0 : found->second;
}

// Runs the loop until the condition holds; gives up after a generous while so that a fault
// fails the test instead of hanging it.
template <typename Condition>
bool RunLoopUntil(Condition done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The loop takes a condition for going on, hence the negation. After a timeout done() is still
    // false, and that is what the caller gets.
    kivohost::RunMessageLoop(
        [&] { return !done() && std::chrono::steady_clock::now() < giveUp; });
    return done();
}

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override { gCalls.clear(); }
    void TearDown() override {
        // The tests use ids 1 to 3 on kWindow. Killing one that was not set merely returns 0.
        for (UINT id = 1; id <= 3; ++id) {
            KillTimer(kWindow, id);
        }
        kivohost::SetTimerSpeed(1);
    }
};

TEST_F(TimerTest, TwoTimersAreBothServed) {
    ASSERT_NE(SetTimer(kWindow, 1, 10, CountingProc), 0u);
    ASSERT_NE(SetTimer(kWindow, 2, 20, CountingProc), 0u);
    EXPECT_TRUE(RunLoopUntil([] { return Calls('c', 1) >= 3 && Calls('c', 2) >= 3; }));
}

TEST_F(TimerTest, ProcedureGetsWindowMessageAndId) {
    ASSERT_NE(SetTimer(kWindow, 2, 10, CountingProc), 0u);
    ASSERT_TRUE(RunLoopUntil([] { return Calls('c', 2) >= 1; }));
    EXPECT_EQ(gLastCall.window, kWindow);
    EXPECT_EQ(gLastCall.message, kWmTimer);
    EXPECT_EQ(gLastCall.id, 2u);
}

TEST_F(TimerTest, TimerKilledInItsProcedureStops) {
    ASSERT_NE(SetTimer(kWindow, 1, 10, SelfKillingProc), 0u);
    ASSERT_NE(SetTimer(kWindow, 2, 10, CountingProc), 0u);
    // Five calls of a timer with the same period give the killed one ample time to show a second
    // call.
    ASSERT_TRUE(RunLoopUntil([] { return Calls('c', 2) >= 5; }));
    EXPECT_EQ(Calls('k', 1), 1);
    EXPECT_EQ(KillTimer(kWindow, 1), 0) << "already gone";
}

TEST_F(TimerTest, SettingTheSameTimerAgainReplacesIt) {
    ASSERT_NE(SetTimer(kWindow, 3, 10, CountingProc), 0u);
    ASSERT_NE(SetTimer(kWindow, 3, 10, OtherProc), 0u);
    // The replaced timer had the same period, so three calls of the new procedure would have let
    // the old one show.
    ASSERT_TRUE(RunLoopUntil([] { return Calls('o', 3) >= 3; }));
    EXPECT_EQ(Calls('c', 3), 0);
}

TEST_F(TimerTest, TimerWithoutWindowGetsAnIdOfItsOwn) {
    const UINT id = SetTimer(0, 0, 10, CountingProc);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(RunLoopUntil([id] { return Calls('c', id) >= 1; }));
    // The id that SetTimer returned is the only handle to this timer; TearDown does not know it,
    // so the test kills it.
    EXPECT_EQ(KillTimer(0, id), 1);
}

TEST_F(TimerTest, PumpCallsOnlyWhatIsDue) {
    ASSERT_NE(SetTimer(kWindow, 1, 60000, CountingProc), 0u);
    EXPECT_EQ(kivohost::PumpDueTimers(), 0);
    EXPECT_EQ(Calls('c', 1), 0);
}

// A minute's period: in real time no test would see a second call.
constexpr UINT kMinuteMs = 60000;

TEST_F(TimerTest, FullSpeedServesDueTimersBackToBack) {
    kivohost::SetTimerSpeed(0);
    ASSERT_NE(SetTimer(kWindow, 1, kMinuteMs, CountingProc), 0u);
    ASSERT_NE(SetTimer(kWindow, 2, kMinuteMs, SelfKillingProc), 0u);
    // One pump calls a due timer at most once, even though at speed 0 it is due again immediately:
    // three pumps, three calls.
    for (int pump = 0; pump < 3; ++pump) {
        kivohost::PumpDueTimers();
    }
    EXPECT_EQ(Calls('c', 1), 3) << "every pump finds the timer due again";
    EXPECT_EQ(Calls('k', 2), 1) << "a timer killed by its procedure is not called again";
    EXPECT_TRUE(RunLoopUntil([] { return Calls('c', 1) >= 100; }));
}

TEST_F(TimerTest, FasterSpeedShortensThePeriod) {
    // The speed divides the period: 60000 ms / 1000 = 60 ms, so three calls come long before
    // RunLoopUntil gives up.
    kivohost::SetTimerSpeed(1000);  // a minute's period lasts 60 ms
    ASSERT_NE(SetTimer(kWindow, 1, kMinuteMs, CountingProc), 0u);
    EXPECT_TRUE(RunLoopUntil([] { return Calls('c', 1) >= 3; }));
}

TEST_F(TimerTest, SpeedChangeCountsAtOnce) {
    ASSERT_NE(SetTimer(kWindow, 1, kMinuteMs, CountingProc), 0u);
    EXPECT_EQ(kivohost::PumpDueTimers(), 0);
    // The timer was set in real time, so the new speed must reach timers already waiting, not just
    // those set later.
    kivohost::SetTimerSpeed(0);
    EXPECT_EQ(kivohost::PumpDueTimers(), 1) << "the waiting timer is due at once";
    kivohost::SetTimerSpeed(1);
    EXPECT_EQ(kivohost::PumpDueTimers(), 0) << "back in real time, a minute from now";
    EXPECT_EQ(Calls('c', 1), 1);
}

TEST_F(TimerTest, KillAndSetRefuseWhatTheyCannotDo) {
    EXPECT_EQ(KillTimer(kWindow, 99), 0);
    EXPECT_EQ(SetTimer(kWindow, 1, 10, nullptr), 0u) << "no window procedure to send to";
}

}  // namespace
