// The module's string table as the host loaded it beside the module.
#pragma once

#include <string>

namespace kivocli {

// Why the table in use was refused, without the string library's last line end; "" when it
// was not. A refused table reads every message as "", which leaves reports and logs empty.
std::string RefusedModuleStrings();

// The text without its last line end, if it has one.
std::string WithoutLastLineEnd(std::string text);

}  // namespace kivocli
