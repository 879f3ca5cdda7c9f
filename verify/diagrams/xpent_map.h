// The symbols of the diagram file being verified, by their number within the file (their
// xpEnt number): filled by the symbol pass, read by the connection pass and the stray-symbol
// search that follow it over the same file.
#pragma once

#include "frame/host/records.h"

// xpEnt numbers from 0 to kXpEntMapCapacity - 1 have an entry; higher ones have none.
constexpr int kXpEntMapCapacity = 30000;

struct XpEntMap {
    // ddId of the symbol with each xpEnt number; 0: no symbol record with that number.
    DdId symbol[kXpEntMapCapacity];
};

// Empties the map, before the symbol pass over a new file.
void ClearXpEntMap(XpEntMap& map);
