/*
 * Walks a memo's text attribute by attribute and counts those with a value and those without. The
 * host's bFindAttribute finds the next attribute from the current position, and the walk moves on
 * to the end of its value. Both counts are set to 0 first, so a null memo gives 0 and 0, and a
 * walk that ends early keeps what it has counted.
 */
#include "verify/content/attribute_values.h"

#include <cstring>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_shell.h"
#include "frame/host/records.h"

namespace {

constexpr int kNameMax = 63;
// A value part holds the line ends on both sides of the value: more than 4 characters
// means a value.
constexpr int kEmptyValueLength = 4;

// Three system attributes are passed over, whether filled or not.
bool IsCounted(const char* name) {
    return std::strcmp(name, "~C~") != 0 && std::strcmp(name, "~T~") != 0 &&
           std::strcmp(name, lpSysAttr(kSysAttrGuid)) != 0;
}

}  // namespace

void CountAttributeValues(const char* memo, std::uint16_t* filledCount,
                          std::uint16_t* emptyCount) {
    *filledCount = 0;
    *emptyCount = 0;
    if (memo == nullptr) return;
    const int length = static_cast<int>(strnlen(memo, kMemoTextLimit));
    int position = 0;
    while (position < length) {
        const char* text = memo + position;
        const int remaining = length - position;
        int nameOffset = -1;
        int nameLength = 0;
        int valueOffset = 0;
        int valueLength = -1;
        bFindAttribute(text, &nameOffset, &nameLength, &valueOffset, &valueLength);
        // Requiring a value offset above 0 also guarantees that the position grows, so the loop
        // ends.
        if (nameOffset < 0 || nameLength <= 0 || valueOffset <= 0 || valueLength < 0) return;
        // Offsets beyond the text would be the host's fault; they end the walk.
        if (nameOffset + nameLength > remaining || valueOffset + valueLength > remaining) return;

        char name[kNameMax + 1];
        // A longer name is cut to 63 characters to fit the buffer.
        const int kept = nameLength < kNameMax ? nameLength : kNameMax;
        std::memcpy(name, text + nameOffset, static_cast<std::size_t>(kept));
        name[kept] = '\0';
        if (IsCounted(name)) {
            if (valueLength > kEmptyValueLength) {
                ++*filledCount;
            } else {
                ++*emptyCount;
            }
        }
        position += valueOffset + valueLength;
    }
}
