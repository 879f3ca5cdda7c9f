#include "cli/module/module_strings.h"

#include "host/strings/string_table.h"

namespace kivocli {

std::string RefusedModuleStrings() { return WithoutLastLineEnd(kivohost::RefusedStringTable()); }

// The string library's faults end each with a line end, which a failure line adds again.
std::string WithoutLastLineEnd(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace kivocli
