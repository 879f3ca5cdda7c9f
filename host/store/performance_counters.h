// The store's performance counters: cumulative for the process, in milliseconds, 32 bits,
// wrapping as the host's counters do.
#pragma once

#include <chrono>
#include <cstdint>

namespace kivohost::store {

struct PerformanceCounters {
    std::uint32_t openCount = 0;
    std::uint32_t openTimeMs = 0;
    std::uint32_t ioTimeMs = 0;
    std::uint32_t lockCount = 0;
    std::uint32_t lockTimeMs = 0;
    std::uint32_t waitCount = 0;
    std::uint32_t waitTimeMs = 0;
};

PerformanceCounters& Counters();

// Measures the time from its construction to its destruction and adds it, in whole
// milliseconds, to one counter; sub-millisecond remainders are carried, not lost.
class ScopedTimer {
public:
    explicit ScopedTimer(std::uint32_t& counterMs);
    ~ScopedTimer();
    ScopedTimer(const ScopedTimer&) = delete;
    ScopedTimer& operator=(const ScopedTimer&) = delete;

private:
    std::uint32_t& counterMs_;
    std::chrono::steady_clock::time_point start_;
};

void AddElapsed(std::uint32_t& counterMs, std::chrono::steady_clock::duration elapsed);

}  // namespace kivohost::store
