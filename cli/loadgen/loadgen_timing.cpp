/*
 * Measures by difference: a mark copies running totals of wall time, timer calls and store time,
 * and printing subtracts the earlier mark from the later one. Totals from before the first mark
 * therefore cancel out. With 2.5 seconds in ticks and 1.8 in the store, own is 0.7.
 */
#include "cli/loadgen/loadgen_timing.h"

#include <cinttypes>

#include "frame/host/kivo_store.h"

namespace kivocli {

namespace {

double Seconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

}  // namespace

LoadGenTimingMark MarkLoadGenTiming() {
    LoadGenTimingMark mark;
    mark.wall = std::chrono::steady_clock::now();
    mark.ticks = kivohost::ReadTimerCallTotals();
    std::uint32_t openMs = 0;
    std::uint32_t ioMs = 0;
    std::uint32_t lockMs = 0;
    vKIVODBIO_GetPerformanceData(KIVODBIO_GetControlBlock(), nullptr, &openMs, &ioMs, nullptr,
                                 &lockMs, nullptr, nullptr);
    // The sum may wrap as its parts do, and the unsigned subtraction undoes it: from 4294967000 to
    // 704 is 1000 ms.
    mark.storeMs = openMs + ioMs + lockMs;
    return mark;
}

void PrintLoadGenTiming(std::FILE* out, const LoadGenTimingMark& start,
                        const LoadGenTimingMark& end) {
    // The counters are 32 bits wide and wrap; their difference does not.
    const double store = static_cast<std::uint32_t>(end.storeMs - start.storeMs) / 1000.0;
    const double tick = Seconds(end.ticks.time - start.ticks.time);
    std::fprintf(out, "timing: ticks %" PRIu64 " wall %.3f tick %.3f store %.3f own %.3f\n",
                 end.ticks.calls - start.ticks.calls, Seconds(end.wall - start.wall), tick, store,
                 tick - store);
}

}  // namespace kivocli
