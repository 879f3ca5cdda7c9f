// Copies a text into a caller's fixed buffer, never past its end.
#pragma once

#include <cstddef>
#include <string_view>

namespace kivohost {

// Copies at most size - 1 characters of text and a terminator into out; returns the number
// of characters copied. Writes nothing when out is null or size is 0.
std::size_t CopyTextBounded(std::string_view text, char* out, std::size_t size);

}  // namespace kivohost
