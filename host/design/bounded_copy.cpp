/*
 * Cuts a text by bytes to what a buffer holds.
 */
#include "host/design/bounded_copy.h"

#include <algorithm>
#include <cstring>

namespace kivohost {

void CopyToBuffer(std::string_view text, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return;
    // Size 4 and "abcdef" copy 3 bytes, "abc".
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

}  // namespace kivohost
