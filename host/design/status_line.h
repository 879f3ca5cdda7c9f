// The host's status line: a live progress line on standard error when that is a terminal,
// rewritten in place; silent otherwise. Tests and the command may send the texts elsewhere.
#pragma once

#include <functional>
#include <string>

#include "frame/host/kivo_types.h"

namespace kivohost {

// Where status texts go from now on (every text, "" included, whatever standard error is);
// an empty function restores the terminal line.
KIVO_HOST_CPP void SetStatusSink(std::function<void(const std::string&)> sink);

// Clears the status line from the terminal, if one is shown, so that a line written to the
// same terminal does not run into it. The next status text shows it again.
void HideStatusLine();

}  // namespace kivohost
