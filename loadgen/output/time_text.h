// The host's date and time texts that begin the lines and rows of a load run.
#pragma once

#include <cstddef>

// The host fills at least 32 bytes; the texts are ended within them.
inline constexpr std::size_t kTimeTextSize = 32;

void TakeTimeText(char (&text)[kTimeTextSize]);
void TakeDateText(char (&text)[kTimeTextSize]);
