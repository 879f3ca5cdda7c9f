/*
 * Turns the figures of load runs into one-line progress texts. ProgressOf sums a run's figures
 * over its kinds; RunProgressText words one such sum and TeamProgressText combines those of
 * several users, both with the same helpers for clock, duration and counts. The clock shown comes
 * from the figures, while the rate is taken over the wall seconds the caller passes in.
 */
#include "cli/loadgen/loadgen_progress.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace kivocli {
namespace {

// "/2:00", or nothing for a run without Duration.
std::string OfDuration(std::int32_t duration) {
    return duration > 0 ? "/" + ClockText(duration) : std::string();
}

// ", 34 ops (11.3/s), 0 failures, 2 lock conflicts": the rate only once a moment has passed,
// since a rate over a few milliseconds says nothing.
std::string Counts(const LoadProgress& sum, double wallSeconds) {
    char text[160];
    int length = std::snprintf(text, sizeof text, ", %" PRIu64 " ops", sum.operations);
    // snprintf returns the length the full text needs, which may exceed the buffer. Each further
    // part is therefore written only while the length lies inside it, which also keeps the size
    // left from wrapping below zero.
    if (wallSeconds >= 0.5 && length > 0 && static_cast<std::size_t>(length) < sizeof text) {
        length += std::snprintf(text + length, sizeof text - length, " (%.1f/s)",
                                static_cast<double>(sum.operations) / wallSeconds);
    }
    if (length > 0 && static_cast<std::size_t>(length) < sizeof text) {
        std::snprintf(text + length, sizeof text - length,
                      ", %" PRIu64 " failures, %" PRIu64 " lock conflicts", sum.failures,
                      sum.conflicts);
    }
    return text;
}

}  // namespace

LoadProgress ProgressOf(const LoadRunFigures& figures) {
    LoadProgress progress;
    progress.phase = static_cast<LoadRunPhase>(figures.phase);
    progress.clock = figures.clock;
    progress.duration = figures.duration;
    for (const LoadKindFigures& kind : figures.kinds) {
        progress.operations += kind.count;
        progress.failures += kind.failures;
        progress.conflicts += kind.conflicts;
    }
    return progress;
}

std::string ClockText(std::int32_t seconds) {
    // Negative seconds count as 0. There is no hour part: 125 gives "2:05" and 3600 gives "60:00".
    const auto value = static_cast<std::uint32_t>(std::max<std::int32_t>(seconds, 0));
    char text[24];
    std::snprintf(text, sizeof text, "%u:%02u", value / 60, value % 60);
    return text;
}

std::string RunProgressText(const LoadProgress& progress, bool ticked, double wallSeconds) {
    if (progress.phase == kLoadRunWaiting || progress.phase == kLoadRunNone) {
        return ticked ? "waiting at the start gate until wait.tmp is removed"
                      : "starting, " + ClockText(0) + OfDuration(progress.duration) +
                            " load clock";
    }
    return ClockText(progress.clock) + OfDuration(progress.duration) + " load clock" +
           Counts(progress, wallSeconds);
}

std::string TeamProgressText(const std::vector<LoadProgress>& users, double wallSeconds) {
    unsigned waiting = 0;
    unsigned running = 0;
    unsigned ended = 0;
    LoadProgress sum;
    // -1 means that no user has a clock to show yet; the text then ends after the user counts.
    std::int32_t slowest = -1;
    std::int32_t fastest = 0;
    for (const LoadProgress& user : users) {
        if (user.phase == kLoadRunEnded || user.phase == kLoadRunHalted) {
            ++ended;
        } else if (user.phase == kLoadRunRunning) {
            ++running;
        } else {
            ++waiting;
        }
        sum.operations += user.operations;
        sum.failures += user.failures;
        sum.conflicts += user.conflicts;
        sum.duration = std::max(sum.duration, user.duration);
        // Ended users count with their last clock, but one still waiting at 0 is left out, or it
        // would pull the slowest down to 0:00. Clocks of 30 and 45 give "0:30-0:45".
        if (user.phase == kLoadRunRunning || user.clock > 0) {
            slowest = slowest < 0 ? user.clock : std::min(slowest, user.clock);
            fastest = std::max(fastest, user.clock);
        }
    }
    std::string text = "users: " + std::to_string(running) + " running";
    if (waiting > 0) text += ", " + std::to_string(waiting) + " waiting";
    if (ended > 0) text += ", " + std::to_string(ended) + " ended";
    if (slowest < 0) return text;
    text += "; " + ClockText(slowest);
    if (fastest != slowest) text += "-" + ClockText(fastest);
    return text + OfDuration(sum.duration) + Counts(sum, wallSeconds);
}

}  // namespace kivocli
