/*
 * Counts times into a fixed row of buckets, labels included, so that the result has the same
 * length and order for any input.
 */
#include "cli/loadreport/latency_histogram.h"

#include <algorithm>
#include <iterator>

#include "cli/loadreport/figure_text.h"

namespace kivocli::loadreport {
namespace {

// The buckets' upper bounds (inclusive) in milliseconds; one more bucket takes the rest.
constexpr std::uint32_t kUpperBoundsMs[] = {1,   2,   5,    10,   20,   50,    100,
                                            200, 500, 1000, 2000, 5000, 10000, 30000};

}  // namespace

std::vector<LatencyBucket> LatencyHistogram(const std::vector<std::uint32_t>& timesMs) {
    std::vector<LatencyBucket> buckets;
    for (const std::uint32_t bound : kUpperBoundsMs) {
        buckets.push_back({"<= " + SecondsText(bound) + " s", 0});
    }
    buckets.push_back({"> " + SecondsText(std::end(kUpperBoundsMs)[-1]) + " s", 0});
    for (const std::uint32_t ms : timesMs) {
        // Finds the first bound not below the time, so a bound belongs to its own bucket: 5 ms
        // goes to index 2, 6 ms to index 3. Past 30000 ms the search returns the end, index 14,
        // which is the extra bucket.
        const auto bound =
            std::lower_bound(std::begin(kUpperBoundsMs), std::end(kUpperBoundsMs), ms);
        ++buckets[static_cast<std::size_t>(bound - std::begin(kUpperBoundsMs))].count;
    }
    return buckets;
}

}  // namespace kivocli::loadreport
