// Figures as the report writes them, in the forms of the run's own lines: seconds with
// thousandths ("1.234") and percentages with thousandths ("12.345%").
#pragma once

#include <cstdint>
#include <string>

namespace kivocli::loadreport {

std::string SecondsText(std::uint32_t ms);
std::string PercentText(std::uint32_t thousandths);

}  // namespace kivocli::loadreport
