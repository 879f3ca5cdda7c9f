/*
 * Turns decimal number texts into 32-bit integers without floating point. TakeDigits reads one run
 * of digits, TakeScaled joins two of them around a separator, and the Parse functions run a Take
 * function over a complete field. Composite forms are read on a copy of the view that is stored
 * back only after the last part matched, so callers can try one form after another.
 */
#include "cli/loadreport/log_numbers.h"

#include <charconv>
#include <limits>

namespace kivocli::loadreport {

namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();

// exactly is the required number of digits, 0 for any. The whole run of digits is measured first,
// so "12.3456" is refused as a time rather than read as 12.345.
bool TakeDigits(std::string_view* text, std::size_t exactly, std::uint32_t* value) {
    std::size_t n = 0;
    while (n < text->size() && (*text)[n] >= '0' && (*text)[n] <= '9') ++n;
    if (n == 0 || (exactly != 0 && n != exactly)) return false;
    const auto parsed = std::from_chars(text->data(), text->data() + n, *value, 10);
    if (parsed.ec != std::errc()) return false;
    text->remove_prefix(n);
    return true;
}

// "whole<separator>part" with exactly partDigits digits after the separator.
bool TakeScaled(std::string_view* text, char separator, std::size_t partDigits, std::uint64_t scale,
                std::uint32_t* value) {
    std::string_view rest = *text;
    std::uint32_t whole = 0;
    std::uint32_t part = 0;
    if (!TakeDigits(&rest, 0, &whole) || rest.empty() || rest.front() != separator) return false;
    rest.remove_prefix(1);
    if (!TakeDigits(&rest, partDigits, &part) || part >= scale) return false;
    // scale is 64-bit, so the product cannot wrap before the check against kMax: "61:05" gives 61
    // * 60 + 5 = 3665.
    const std::uint64_t total = whole * scale + part;
    if (total > kMax) return false;
    *value = static_cast<std::uint32_t>(total);
    *text = rest;
    return true;
}

// take may already have stored a number when trailing characters make this false: "12x" as a count
// leaves 12 in value.
template <typename Take>
bool ParseWhole(std::string_view text, std::uint32_t* value, Take take) {
    return take(&text, value) && text.empty();
}

}  // namespace

bool TakeCount(std::string_view* text, std::uint32_t* value) { return TakeDigits(text, 0, value); }

bool TakeMilliseconds(std::string_view* text, std::uint32_t* ms) {
    return TakeScaled(text, '.', 3, 1000, ms);
}

bool TakeClockSeconds(std::string_view* text, std::uint32_t* seconds) {
    return TakeScaled(text, ':', 2, 60, seconds);
}

bool TakeUtilization(std::string_view* text, std::uint32_t* thousandths) {
    std::string_view rest = *text;
    if (!TakeScaled(&rest, '.', 3, 1000, thousandths) || !TakeLiteral(&rest, "%")) return false;
    *text = rest;
    return true;
}

bool TakeLiteral(std::string_view* text, std::string_view literal) {
    if (text->substr(0, literal.size()) != literal) return false;
    text->remove_prefix(literal.size());
    return true;
}

bool ParseCount(std::string_view text, std::uint32_t* value) {
    return ParseWhole(text, value, TakeCount);
}
bool ParseMilliseconds(std::string_view text, std::uint32_t* ms) {
    return ParseWhole(text, ms, TakeMilliseconds);
}
bool ParseClockSeconds(std::string_view text, std::uint32_t* seconds) {
    return ParseWhole(text, seconds, TakeClockSeconds);
}
bool ParseUtilization(std::string_view text, std::uint32_t* thousandths) {
    return ParseWhole(text, thousandths, TakeUtilization);
}

}  // namespace kivocli::loadreport
