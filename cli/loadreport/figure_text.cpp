#include "cli/loadreport/figure_text.h"

#include <cstdio>

namespace kivocli::loadreport {

std::string SecondsText(std::uint32_t ms) {
    char text[24];
    std::snprintf(text, sizeof text, "%u.%03u", static_cast<unsigned>(ms / 1000),
                  static_cast<unsigned>(ms % 1000));
    return text;
}

std::string PercentText(std::uint32_t thousandths) { return SecondsText(thousandths) + "%"; }

}  // namespace kivocli::loadreport
