// The distribution of a kind's operation times over fixed buckets that grow by steps of 1, 2, 5 (1
// ms to 30 s), so that the runs and kinds of one report, and of a baseline, share them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kivocli::loadreport {

struct LatencyBucket {
    std::string label;  // "<= 0.005 s", "> 30 s"
    std::uint32_t count = 0;
};

// Times in milliseconds, in any order; every bucket, empty ones too.
std::vector<LatencyBucket> LatencyHistogram(const std::vector<std::uint32_t>& timesMs);

}  // namespace kivocli::loadreport
