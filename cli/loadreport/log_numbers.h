// The number forms of a load run's lines and rows: counts, seconds with thousandths
// ("12.345"), load-clock times ("61:05") and utilizations ("1.234%").
#pragma once

#include <cstdint>
#include <string_view>

namespace kivocli::loadreport {

// Each reads its form from the front of text, advances text past it and returns true; false
// (text unchanged) when the form is not there or its value does not fit in 32 bits.
bool TakeCount(std::string_view* text, std::uint32_t* value);
bool TakeMilliseconds(std::string_view* text, std::uint32_t* ms);          // "s.mmm"
bool TakeClockSeconds(std::string_view* text, std::uint32_t* seconds);     // "m:ss"
bool TakeUtilization(std::string_view* text, std::uint32_t* thousandths);  // "p.ppp%"
// Advances text past the literal prefix; false when text does not begin with it.
bool TakeLiteral(std::string_view* text, std::string_view literal);

// The same forms as a whole text (a field of a row).
bool ParseCount(std::string_view text, std::uint32_t* value);
bool ParseMilliseconds(std::string_view text, std::uint32_t* ms);
bool ParseClockSeconds(std::string_view text, std::uint32_t* seconds);
bool ParseUtilization(std::string_view text, std::uint32_t* thousandths);

}  // namespace kivocli::loadreport
