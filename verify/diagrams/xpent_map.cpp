/*
 * Sets every entry of the map to 0, meaning no symbol.
 */
#include "verify/diagrams/xpent_map.h"

#include <algorithm>
#include <iterator>

void ClearXpEntMap(XpEntMap& map) {
    std::fill(std::begin(map.symbol), std::end(map.symbol), DdId{0});
}
