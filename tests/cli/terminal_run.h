// Runs the built kivo command with every standard stream on a new pseudo-terminal, as a user
// at a terminal runs it, and gives back everything the terminal got.
#pragma once

#include <string>
#include <vector>

#include "tests/cli/kivo_process.h"

namespace kivotest {

struct TerminalRun {
    int exitCode = -1;
    std::string output;  // standard output and standard error, as the terminal got them
};

// kivo --settings <sandbox>/kivo.ini ARGS... on a pseudo-terminal.
TerminalRun RunOnTerminal(const KivoSandbox& sandbox, const std::vector<std::string>& args);

}  // namespace kivotest
