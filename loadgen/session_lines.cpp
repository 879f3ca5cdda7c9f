/*
 * Prints one kind's interval figures as a log line and then clears the caller's figures through
 * the reference.
 */
#include "loadgen/session_lines.h"

#include "loadgen/load_gen_settings.h"

void WriteKindIntervalLine(const char* kind, OperationStats& stats) {
    const std::int32_t reporting = LoadGenSettings.general.reporting;
    const std::uint32_t utilization = Utilization(stats.timeMs, reporting);
    const std::uint32_t average = AverageMs(stats.timeMs, stats.count);
    // Figures are split into thousandths: 12345 ms prints as 12.345, the remainder padded to three
    // digits.
    WriteTimedLine(
        "%s %d Minute %s; Count: %u Time: %u.%3.3u Utilization: %u.%3.3u%% Average: %u.%3.3u",
        reporting / 60, kind, stats.count, stats.timeMs / 1000, stats.timeMs % 1000,
        utilization / 1000, utilization % 1000, average / 1000, average % 1000);
    stats = OperationStats{};
}
