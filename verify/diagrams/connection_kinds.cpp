#include "verify/diagrams/connection_kinds.h"

namespace {

constexpr int kKindPlain = 20;
constexpr int kKindElement = 21;
constexpr int kKindExtendedFirst = 22;
constexpr int kKindExtendedLast = 25;

// Kind 21: type 7 when the connection ends at the symbol's own connection element, else 9.
constexpr int kRelAtOwnElement = 7;
constexpr int kRelAtOtherElement = 9;
// Kinds 22 to 25, in order.
constexpr int kExtendedRelTypes[] = {11, 13, 23, 22};

}  // namespace

int ImpliedRelType(const Entity16& symbol, int kind, unsigned e) {
    if (kind == kKindPlain) return kConnectionNotChecked;
    if (kind == kKindElement) {
        return symbol.connectionElement == e ? kRelAtOwnElement : kRelAtOtherElement;
    }
    if (kind < kKindExtendedFirst || kind > kKindExtendedLast) return kConnectionKindUnknown;
    if ((symbol.flags & kEntity16FlagExtendedConnections) == 0) return kConnectionNotChecked;
    return kExtendedRelTypes[kind - kKindExtendedFirst];
}
