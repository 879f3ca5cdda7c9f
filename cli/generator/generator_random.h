// The generator's source of chance: a Mersenne twister read directly, so that one seed gives
// the same repository on every platform (the standard distributions may differ between
// libraries).
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "frame/host/kivo_types.h"

namespace kivocli {

class GeneratorRandom {
public:
    explicit GeneratorRandom(std::uint32_t seed) : engine_(seed) {}

    // A number from 0 to bound - 1; bound must be above 0.
    std::uint32_t Below(std::uint32_t bound) { return engine_() % bound; }

    // True with the given probability (0 to 1).
    bool Chance(double probability) {
        return static_cast<double>(engine_()) < probability * 4294967296.0;
    }

    // A GUID text whose last group holds the ddId, so that no two entities share one.
    std::string Guid(DdId ddId);

private:
    std::mt19937 engine_;
};

}  // namespace kivocli
