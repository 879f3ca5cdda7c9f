// SetTimer and KillTimer on the host's message loop. A timer's procedure runs on the thread
// that runs the loop; the table's lock is never held while a procedure runs, so a procedure
// may set, kill or pump timers itself.
#include "host/platform/message_loop.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "frame/host/win32.h"
#include "host/store/idle_connections.h"
#include "host/store/read_snapshot.h"

namespace kivohost {
namespace {

using Clock = std::chrono::steady_clock;
using TimerKey = std::pair<HWND, UINT>;

constexpr UINT kWmTimer = 0x113;
constexpr UINT kMinimumElapseMs = 10;  // as Windows' USER_TIMER_MINIMUM
constexpr UINT kMaximumElapseMs = 0x7FFFFFFF;
constexpr UINT kFirstWindowlessId = 0x7FFF;
constexpr auto kLongestSleep = std::chrono::milliseconds(50);

struct Timer {
    UINT elapseMs = 0;
    TIMERPROC proc = nullptr;
    Clock::time_point due;
    std::uint64_t generation = 0;  // tells a replaced timer from the one that was called
};

std::mutex gTimerMutex;
std::condition_variable gTimersChanged;
std::map<TimerKey, Timer> gTimers;
std::uint64_t gLastGeneration = 0;
UINT gLastWindowlessId = kFirstWindowlessId;
unsigned gTimerSpeed = 1;  // timer periods per wall period; 0 as fast as possible
TimerCallTotals gCallTotals;  // only the loop's own thread touches them

// The wall time of one period of a timer at the current speed; none at the fastest. The
// caller holds gTimerMutex.
Clock::duration WallPeriod(UINT elapseMs) {
    if (gTimerSpeed == 0) return Clock::duration::zero();
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::microseconds(std::uint64_t{elapseMs} * 1000 / gTimerSpeed));
}

// An id for a timer without window that is not in use; the caller holds gTimerMutex.
UINT NextWindowlessId() {
    do {
        gLastWindowlessId = gLastWindowlessId == 0xFFFFFFFFu ? kFirstWindowlessId + 1
                                                             : gLastWindowlessId + 1;
    } while (gTimers.contains({0, gLastWindowlessId}));
    return gLastWindowlessId;
}

// The timers due at `now`, earliest first, each with the generation it had.
std::vector<std::pair<TimerKey, std::uint64_t>> CollectDueTimers(Clock::time_point now) {
    std::vector<std::pair<Clock::time_point, std::pair<TimerKey, std::uint64_t>>> due;
    {
        std::lock_guard lock(gTimerMutex);
        for (const auto& [key, timer] : gTimers) {
            if (timer.due <= now) {
                due.push_back({timer.due, {key, timer.generation}});
            }
        }
    }
    std::sort(due.begin(), due.end());
    std::vector<std::pair<TimerKey, std::uint64_t>> result;
    for (const auto& entry : due) {
        result.push_back(entry.second);
    }
    return result;
}

// Calls one timer's procedure if it still exists as collected. The next tick is counted from
// the end of the call; a timer killed or replaced by its procedure is left as the procedure
// left it.
bool CallTimer(const TimerKey& key, std::uint64_t generation) {
    TIMERPROC proc = nullptr;
    {
        std::lock_guard lock(gTimerMutex);
        const auto found = gTimers.find(key);
        if (found == gTimers.end() || found->second.generation != generation) {
            return false;
        }
        Timer& timer = found->second;
        timer.due = Clock::now() + WallPeriod(timer.elapseMs);
        proc = timer.proc;
    }
    const Clock::time_point start = Clock::now();
    proc(key.first, kWmTimer, key.second, GetTickCount());
    ++gCallTotals.calls;
    gCallTotals.time += Clock::now() - start;
    std::lock_guard lock(gTimerMutex);
    const auto found = gTimers.find(key);
    if (found != gTimers.end() && found->second.generation == generation) {
        found->second.due = Clock::now() + WallPeriod(found->second.elapseMs);
    }
    return true;
}

// When the next timer is due, kLongestSleep from `now` at the latest.
Clock::time_point NextWake(Clock::time_point now) {
    Clock::time_point wake = now + kLongestSleep;
    for (const auto& entry : gTimers) {
        wake = std::min(wake, entry.second.due);
    }
    return wake;
}

bool TimerDue() {
    std::lock_guard lock(gTimerMutex);
    const Clock::time_point now = Clock::now();
    return NextWake(now) <= now;
}

// Waits until the earliest timer is due, a timer is set or killed, or the longest sleep has
// passed (so that keepRunning is asked again). A timer already due is served at once: at the
// fastest speed every timer is, and a wait that ends at once still costs a system call.
void SleepUntilNextTimer() {
    std::unique_lock lock(gTimerMutex);
    const Clock::time_point now = Clock::now();
    const Clock::time_point wake = NextWake(now);
    if (wake <= now) return;
    gTimersChanged.wait_until(lock, wake);
}

}  // namespace

int PumpDueTimers() {
    int called = 0;
    for (const auto& [key, generation] : CollectDueTimers(Clock::now())) {
        called += CallTimer(key, generation) ? 1 : 0;
    }
    return called;
}

TimerCallTotals ReadTimerCallTotals() {
    return gCallTotals;
}

void SetTimerSpeed(unsigned factor) {
    std::lock_guard lock(gTimerMutex);
    gTimerSpeed = factor;
    const Clock::time_point now = Clock::now();
    for (auto& entry : gTimers) {
        entry.second.due = now + WallPeriod(entry.second.elapseMs);
    }
    gTimersChanged.notify_all();
}

void RunMessageLoop(std::function<bool()> keepRunning) {
    store::BeginKeepingConnections();
    while (keepRunning()) {
        PumpDueTimers();
        if (!keepRunning()) {
            break;
        }
        // A process that waits for its next timer holds no store snapshot and no closed
        // store's connection meanwhile, and reads other processes' writes after it.
        store::ReleaseReadSnapshots();
        if (!TimerDue()) store::CloseIdleConnections();
        SleepUntilNextTimer();
    }
    store::EndKeepingConnections();
}

}  // namespace kivohost

UINT SetTimer(HWND window, UINT id, UINT elapseMs, TIMERPROC proc) {
    if (proc == nullptr) {
        return 0;  // there is no window procedure to send WM_TIMER to
    }
    try {
        std::lock_guard lock(kivohost::gTimerMutex);
        if (window == 0 && !kivohost::gTimers.contains({0, id})) {
            id = kivohost::NextWindowlessId();
        }
        kivohost::Timer& timer = kivohost::gTimers[{window, id}];
        timer.elapseMs = std::clamp(elapseMs, kivohost::kMinimumElapseMs,
                                    kivohost::kMaximumElapseMs);
        timer.proc = proc;
        timer.due = kivohost::Clock::now() + kivohost::WallPeriod(timer.elapseMs);
        timer.generation = ++kivohost::gLastGeneration;
        kivohost::gTimersChanged.notify_all();
        return window == 0 ? id : 1;
    } catch (...) {
        return 0;
    }
}

BOOL KillTimer(HWND window, UINT id) {
    std::lock_guard lock(kivohost::gTimerMutex);
    const bool killed = kivohost::gTimers.erase({window, id}) > 0;
    kivohost::gTimersChanged.notify_all();
    return killed ? 1 : 0;
}
