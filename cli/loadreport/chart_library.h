// The charting library that the HTML report carries inside it, read from Debian's
// libjs-chart.js at the time the report is written, so that the report opens offline.
#pragma once

#include <string>

namespace kivocli::loadreport {

// Where the library is read from: $KIVO_CHART_JS when set, else the file the package installs.
std::string ChartLibraryPath();

// False with *error (naming the file and the package) when it cannot be read.
bool ReadChartLibrary(std::string* code, std::string* error);

}  // namespace kivocli::loadreport
