/*
 * Gives a record type's fixed payload length by a switch, the symbol's being the size of its
 * 16-bit entity layout, and -1 for types outside it, such as memo and name continuation records.
 */
#include "cli/diagram_file_format.h"

#include "frame/host/records.h"

namespace kivocli {

int ExpectedPayloadLength(int type) {
    switch (type) {
        case 1: return 4;
        case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 16:
        case 18:
            return 2;
        case 17: return 22;
        case kRecSymbol: return static_cast<int>(kEntity16Size);
        case kRecElement: return static_cast<int>(kElementPayloadSize);
        case kRecConnection: return static_cast<int>(kConnectionPayloadSize);
        case kRecEnd: return 0;
        default: return -1;
    }
}

}  // namespace kivocli
