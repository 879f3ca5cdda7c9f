/*
 * Reduces a list of times to count, extremes, mean and percentiles, each percentile being a time
 * that really occurred.
 */
#include "cli/loadreport/latency_summary.h"

#include <algorithm>

namespace kivocli::loadreport {

// The list must be sorted and not empty: with no times there is no valid rank. For 7 times the
// 50000 percentile gives 449999 / 100000 = 4, the fourth time.
std::uint32_t NearestRankPercentile(const std::vector<std::uint32_t>& sortedMs,
                                    PercentileMilli percentile) {
    const std::uint64_t n = sortedMs.size();
    // ceil(percentile / 100000 * n) in integers; at least rank 1.
    std::uint64_t rank = (static_cast<std::uint64_t>(percentile) * n + 99999) / 100000;
    rank = std::clamp<std::uint64_t>(rank, 1, n);
    return sortedMs[rank - 1];
}

LatencySummary SummarizeLatencies(std::vector<std::uint32_t>* timesMs) {
    LatencySummary summary;
    if (timesMs->empty()) return summary;
    // Sorts the caller's list in place; the extremes and percentiles below rely on it.
    std::sort(timesMs->begin(), timesMs->end());
    std::uint64_t total = 0;
    for (const std::uint32_t time : *timesMs) total += time;
    summary.count = static_cast<std::uint32_t>(timesMs->size());
    summary.minMs = timesMs->front();
    // Rounds down: times of 1 and 2 ms give a mean of 1.
    summary.meanMs = static_cast<std::uint32_t>(total / timesMs->size());
    summary.p50Ms = NearestRankPercentile(*timesMs, 50000);
    summary.p90Ms = NearestRankPercentile(*timesMs, 90000);
    summary.p95Ms = NearestRankPercentile(*timesMs, 95000);
    summary.p99Ms = NearestRankPercentile(*timesMs, 99000);
    summary.maxMs = timesMs->back();
    return summary;
}

}  // namespace kivocli::loadreport
