// What `kivo generate` is asked to build.
#pragma once

#include <cstdint>

namespace kivocli {

struct GenerateOptions {
    std::uint32_t diagrams = 0;
    std::uint32_t symbolsPerDiagram = 0;
    std::uint32_t definitions = 0;
    std::uint32_t seed = 1;
    double damageRate = 0.0;  // fraction of eligible items given a fault, 0 to 1
};

}  // namespace kivocli
