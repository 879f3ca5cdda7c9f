/*
 * Cuts a text to its buffer: "abcdef" with size 4 stores "abc" and returns 3; size 0 exits before
 * size - 1 wraps.
 */
#include "host/platform/bounded_text.h"

#include <algorithm>
#include <cstring>

namespace kivohost {

std::size_t CopyTextBounded(std::string_view text, char* out, std::size_t size) {
    if (out == nullptr || size == 0) {
        return 0;
    }
    const std::size_t count = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), count);
    out[count] = '\0';
    return count;
}

}  // namespace kivohost
