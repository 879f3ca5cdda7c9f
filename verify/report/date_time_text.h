// The host's date and time texts joined as "date time", for report headers and closings.
#pragma once

#include <cstddef>

constexpr std::size_t kDateTimeTextSize = 130;

void GetDateTimeText(char (&out)[kDateTimeTextSize]);
