// The property values of an entity's memo, as the symbol comparison counts them.
#pragma once

#include <cstdint>

// Counts the memo's attributes with a value (filledCount) and without one (emptyCount),
// leaving out the internal markers "~C~" and "~T~" and the GUID attribute. A null memo
// counts nothing.
void CountAttributeValues(const char* memo, std::uint16_t* filledCount,
                          std::uint16_t* emptyCount);
