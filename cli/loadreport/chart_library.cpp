/*
 * Finds the charting library's file and reads it whole into a string, refusing a file that is
 * missing, empty or too large.
 */
#include "cli/loadreport/chart_library.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kivocli::loadreport {
namespace {

constexpr const char* kPackagedLibrary = "/usr/share/javascript/chart.js/chart.min.js";

// The packaged library is about 200 KB; anything far larger is not it.
constexpr std::streamoff kLargestLibrary = 16 * 1024 * 1024;

}  // namespace

std::string ChartLibraryPath() {
    const char* path = std::getenv("KIVO_CHART_JS");
    // A variable that is set but empty counts as not set.
    return path != nullptr && *path != '\0' ? path : kPackagedLibrary;
}

bool ReadChartLibrary(std::string* code, std::string* error) {
    const std::string path = ChartLibraryPath();
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // The stream was opened at its end, so the position is the file's size; a failed open becomes
    // -1 and shares the error path with an empty file.
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size <= 0 || size > kLargestLibrary) {
        *error = "the charting library " + path +
                 " is missing or unreadable; install Debian's package libjs-chart.js "
                 "(bash scripts/setup.sh does)";
        return false;
    }
    // Back from the end to the start, or nothing would be left to copy.
    in.seekg(0);
    std::ostringstream text;
    text << in.rdbuf();
    *code = text.str();
    return true;
}

}  // namespace kivocli::loadreport
