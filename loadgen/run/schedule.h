// The schedule of a run: the first action of every simulated session, drawn from the one
// random sequence of the run, which the start seeds with the settings' seed. The same seed on
// an unchanged repository draws the same schedule.
#pragma once

#include <cstdint>

struct LoadRun;

// Every first action lies this many seconds beyond what its draws give.
inline constexpr std::int32_t kStartOffset = 15;
// earliestAction before any draw.
inline constexpr std::int32_t kNoEarliestAction = 10000;

// min + (r mod (max - min + 1)) for the sequence's next value r; max is at least min (the
// settings reader makes sure of that).
std::int32_t draw(std::int32_t min, std::int32_t max);

// Draws every scheduled session's nextAction of the run (and closeAt for diagram and definition
// sessions) in the fixed order, and keeps the smallest nextAction as earliestAction. Diagram
// and definition sessions are drawn only when their pool holds something, the other kinds only
// when the population scan saw at least one diagram or definition.
void DrawSchedule(LoadRun& run);
