/*
 * Keeps one process-wide set of counters and adds measured time to them. A ScopedTimer hands its
 * span to AddElapsed when it is destroyed, which turns microseconds into whole milliseconds and
 * carries the rest to the next call for the same counter. The exported function copies the current
 * figures out, whichever control block is passed.
 */
#include "host/store/performance_counters.h"

#include <map>

#include "frame/host/kivo_store.h"

namespace kivohost::store {

PerformanceCounters& Counters() {
    static PerformanceCounters counters;
    return counters;
}

namespace {

// Microseconds not yet added to each counter, so that many short calls still add up.
std::map<const std::uint32_t*, std::int64_t>& Remainders() {
    static std::map<const std::uint32_t*, std::int64_t> remainders;
    return remainders;
}

}  // namespace

void AddElapsed(std::uint32_t& counterMs, std::chrono::steady_clock::duration elapsed) {
    // The remainder is keyed by the counter's address; a counter seen for the first time starts at
    // zero.
    std::int64_t& remainder = Remainders()[&counterMs];
    remainder += std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
    // With 700 microseconds carried and 600 added, 1300 gives 1 whole millisecond and leaves 300
    // carried.
    const std::int64_t wholeMs = remainder / 1000;
    remainder -= wholeMs * 1000;
    counterMs += static_cast<std::uint32_t>(wholeMs);
}

ScopedTimer::ScopedTimer(std::uint32_t& counterMs)
    : counterMs_(counterMs), start_(std::chrono::steady_clock::now()) {}

ScopedTimer::~ScopedTimer() {
    AddElapsed(counterMs_, std::chrono::steady_clock::now() - start_);
}

}  // namespace kivohost::store

using kivohost::store::Counters;

KIVO_HOST_API void vKIVODBIO_GetPerformanceData(ControlBlock*, std::uint32_t* openCount,
                                                std::uint32_t* openTimeMs, std::uint32_t* ioTimeMs,
                                                std::uint32_t* lockCount, std::uint32_t* lockTimeMs,
                                                std::uint32_t* waitCount,
                                                std::uint32_t* waitTimeMs) {
    const auto& c = Counters();
    const std::pair<std::uint32_t*, std::uint32_t> outs[] = {
        {openCount, c.openCount},  {openTimeMs, c.openTimeMs}, {ioTimeMs, c.ioTimeMs},
        {lockCount, c.lockCount},  {lockTimeMs, c.lockTimeMs}, {waitCount, c.waitCount},
        {waitTimeMs, c.waitTimeMs}};
    for (const auto& [out, value] : outs) {
        // A null pointer skips that figure.
        if (out != nullptr) *out = value;
    }
}
