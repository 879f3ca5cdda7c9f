#include "verify/diagrams/xpent_map.h"

#include <algorithm>
#include <iterator>

DdId xpEntMap[kXpEntMapCapacity];

void ClearXpEntMap() { std::fill(std::begin(xpEntMap), std::end(xpEntMap), DdId{0}); }
