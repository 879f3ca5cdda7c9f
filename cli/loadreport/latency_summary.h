// Count, minimum, mean, percentiles and maximum of one kind's operation times.
//
// Percentiles use the nearest-rank method: the p-th percentile of n sorted times is the time
// at rank ceil(p / 100 * n) (counting from 1). It is always a time that some operation took,
// never an interpolation between two; with fewer than 100 times p99 is therefore the
// maximum, and equal times simply share ranks. A kind without operations has no percentiles.
#pragma once

#include <cstdint>
#include <vector>

namespace kivocli::loadreport {

// A percentile as thousandths of a percent: 99000 is p99, 99900 is p99.9, 100000 the maximum.
using PercentileMilli = std::uint32_t;

struct LatencySummary {
    std::uint32_t count = 0;
    std::uint32_t minMs = 0;
    std::uint32_t meanMs = 0;  // the summed times divided by the count, truncated
    std::uint32_t p50Ms = 0;
    std::uint32_t p90Ms = 0;
    std::uint32_t p95Ms = 0;
    std::uint32_t p99Ms = 0;
    std::uint32_t maxMs = 0;
};

// Times in milliseconds, in any order; sorts them. count 0 when empty (the rest then 0).
LatencySummary SummarizeLatencies(std::vector<std::uint32_t>* timesMs);

// The nearest-rank percentile of times already sorted in ascending order; they must not be
// empty, and percentile lies in 1..100000.
std::uint32_t NearestRankPercentile(const std::vector<std::uint32_t>& sortedMs,
                                    PercentileMilli percentile);

}  // namespace kivocli::loadreport
