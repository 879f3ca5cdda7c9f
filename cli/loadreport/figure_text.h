// Figures as the report writes them, in the forms of the run's own lines: seconds with
// thousandths ("1.234") and percentages with thousandths ("12.345%").
#pragma once

#include <cstdint>
#include <string>

namespace kivocli::loadreport {

std::string SecondsText(std::uint32_t ms);
std::string PercentText(std::uint32_t thousandths);
// Seconds of the load clock as "m:ss".
std::string ClockText(std::uint32_t seconds);
// Thousandths of an operation per second as "2.345".
std::string RateText(std::uint64_t thousandths);

}  // namespace kivocli::loadreport
