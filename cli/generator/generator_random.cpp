/*
 * Writes GUID texts whose earlier groups are random and whose last group ends in the ddId.
 */
#include "cli/generator/generator_random.h"

#include <cstdio>

namespace kivocli {

std::string GeneratorRandom::Guid(DdId ddId) {
    // Holds the 36 characters of the text and its terminating zero.
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X-4%03X-A%03X-0000%08X",
                  static_cast<unsigned>(engine_()), static_cast<unsigned>(engine_() & 0xFFFF),
                  static_cast<unsigned>(engine_() & 0xFFF),
                  static_cast<unsigned>(engine_() & 0xFFF), static_cast<unsigned>(ddId));
    return text;
}

}  // namespace kivocli
