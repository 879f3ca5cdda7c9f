// Relationship-type masks for the store's masked reads (one byte per type, 1 = selected).
#pragma once

#include <cstring>

#include "frame/host/records.h"

using RelTypeMask = unsigned char[kRelTypeMaskSize];

// Whether the mask has an entry for the type. Types from kRelTypeMaskSize on cannot be
// selected, so a masked read never delivers them.
constexpr bool HasMaskEntry(int relType) {
    return relType >= 0 && relType < static_cast<int>(kRelTypeMaskSize);
}

inline void SelectAllRelTypes(RelTypeMask& mask) { std::memset(mask, 1, sizeof mask); }

// Selects only relType, which must have a mask entry.
inline void SelectOneRelType(RelTypeMask& mask, int relType) {
    std::memset(mask, 0, sizeof mask);
    mask[relType] = 1;
}
