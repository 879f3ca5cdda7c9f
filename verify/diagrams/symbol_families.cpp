/*
 * Two minor types match when one row of a fixed table holds both, found by a linear search through
 * the rows.
 */
#include "verify/diagrams/symbol_families.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kFamilyMax = 8;

// Only the first count entries are in use. The rest are zero-filled, and searching them would put
// type 0 into every short family.
struct SymbolFamily {
    int count;
    std::array<int, kFamilyMax> minorTypes;

    bool Holds(int minor) const {
        return std::find(minorTypes.begin(), minorTypes.begin() + count, minor) !=
               minorTypes.begin() + count;
    }
};

constexpr SymbolFamily symbolFamilies[] = {
    {3, {30, 214, 215}},
    {6, {423, 424, 425, 426, 427, 28}},
    {2, {229, 540}},
    {8, {379, 394, 549, 543, 545, 546, 547, 548}},
    {4, {403, 404, 401, 392}},
    {8, {580, 581, 579, 582, 744, 743, 745, 746}},
    {2, {380, 386}},
    {2, {567, 568}},
    {3, {437, 550, 551}},
    {3, {553, 554, 555}},
};

}  // namespace

bool SameSymbolFamily(int a, int b) {
    for (const SymbolFamily& family : symbolFamilies) {
        if (family.Holds(a) && family.Holds(b)) return true;
    }
    return false;
}
