// The definition type that an add-definition session creates: drawn from the section's
// restricted list when it has one, else from every type number that the store may create.
#pragma once

struct LoadRun;

// Unrestricted draws an add-definition session makes before it gives up: in a store where no
// type may be created the draw would otherwise never end.
inline constexpr int kMaxTypeDraws = 10000;
// Type numbers of the unrestricted draw: 1 to this.
inline constexpr int kHighestDrawnType = 1386;

// Types that the unrestricted draw passes over, whatever the store allows.
bool IsExcludedFromDraw(int type);

// Whether definitions of `type` may be created: the run's type table `typeTable` (the host's,
// 14-byte entries) marks the type usable, and the edit library and the browser both allow it.
bool MayCreateType(const void* typeTable, int type);

// The type drawn for one add definition of the run, 0 when none: the restricted list's drawn
// type did not pass, or kMaxTypeDraws unrestricted draws found none.
int DrawAddDefinitionType(const LoadRun& run);
