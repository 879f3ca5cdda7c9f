// What one reading of an encyclopedia saw: the same figures from both ways of reading it, so
// that the benchmark can show that they read the same data.
#pragma once

#include <cstdint>
#include <cstdio>

namespace kivobench {

struct ReadTotals {
    std::uint64_t entities = 0;
    std::uint64_t memoBytes = 0;
    std::uint64_t relationships = 0;
    std::uint64_t files = 0;
    std::uint64_t fileBytes = 0;
};

// One line: "entities N memo-bytes N relationships N files N file-bytes N".
void PrintReadTotals(std::FILE* out, const ReadTotals& totals);

}  // namespace kivobench
