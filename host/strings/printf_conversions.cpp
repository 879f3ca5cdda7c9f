/*
 * Scans a format text from left to right and collects its conversions into one space-separated
 * signature.
 */
#include "host/strings/printf_conversions.h"

#include <regex>

namespace kivohost {

std::string PrintfConversions(const std::string& format) {
    static const std::regex conversion(
        R"(%[-+ #0]*(\d+|\*)?(\.(\d+|\*)?)?(hh|h|ll|l|j|z|t|L)?[diouxXeEfFgGaAcspn])");
    std::string result;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        std::smatch match;
        const std::string rest = format.substr(i);
        // match_continuous accepts a match only at this percent sign, never at a later one.
        const bool parsed =
            std::regex_search(rest, match, conversion, std::regex_constants::match_continuous);
        if (!result.empty()) result += ' ';
        if (!parsed) return result + "%?" + rest;
        result += match.str();
        // The loop's own ++i steps over the last matched character.
        i += match.length() - 1;
    }
    return result;
}

}  // namespace kivohost
