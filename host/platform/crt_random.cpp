// rand, srand and time of the Windows C runtime. The generator gives the runtime's own sequence
// so that a seeded load run schedules the same sessions as on Windows; like the runtime, each
// thread has its own state, starting at seed 1.
#include <ctime>

#include "frame/host/win32.h"

namespace crt {
namespace {

thread_local std::uint32_t gRandomState = 1;

}  // namespace

int rand() {
    gRandomState = gRandomState * 214013u + 2531011u;
    return static_cast<int>((gRandomState >> 16) & 0x7FFF);
}

void srand(unsigned int seed) { gRandomState = seed; }

std::int32_t time(std::int32_t* out) {
    const auto now = static_cast<std::int32_t>(std::time(nullptr));
    if (out != nullptr) {
        *out = now;
    }
    return now;
}

}  // namespace crt
