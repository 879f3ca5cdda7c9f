// Copying a text into a caller's fixed buffer of the design area's operations.
#pragma once

#include <cstddef>
#include <string_view>

namespace kivohost {

// Copies as much of text as fits into buffer (size bytes including the terminator) and
// terminates it; nothing when size is 0 or less.
void CopyToBuffer(std::string_view text, char* buffer, int size);

}  // namespace kivohost
