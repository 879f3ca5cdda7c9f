/*
 * Writes whole-number figures as decimal text by division and remainder, without floating point,
 * so that no digit is rounded.
 */
#include "cli/loadreport/figure_text.h"

#include <cstdio>

namespace kivocli::loadreport {

// The remainder is padded to three digits: 62005 gives "62.005", not "62.5".
std::string SecondsText(std::uint32_t ms) {
    char text[24];
    std::snprintf(text, sizeof text, "%u.%03u", static_cast<unsigned>(ms / 1000),
                  static_cast<unsigned>(ms % 1000));
    return text;
}

std::string PercentText(std::uint32_t thousandths) { return SecondsText(thousandths) + "%"; }

// Minutes are not folded into hours: 3905 seconds give "65:05".
std::string ClockText(std::uint32_t seconds) {
    char text[24];
    std::snprintf(text, sizeof text, "%u:%02u", static_cast<unsigned>(seconds / 60),
                  static_cast<unsigned>(seconds % 60));
    return text;
}

std::string RateText(std::uint64_t thousandths) {
    char text[32];
    std::snprintf(text, sizeof text, "%llu.%03u",
                  static_cast<unsigned long long>(thousandths / 1000),
                  static_cast<unsigned>(thousandths % 1000));
    return text;
}

}  // namespace kivocli::loadreport
