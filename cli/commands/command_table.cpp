// The table of subcommands. Adding one: its file command_<name>.cpp defining a Command, and
// one line here.
#include <cstdio>
#include <iostream>

#include "cli/commands/command.h"

// The list is expanded twice below, first into declarations and then into addresses, so the two
// cannot drift apart. Its order is the order in which Commands() yields the entries.
#define KIVO_SUBCOMMANDS(X) \
    X(kNewCommand)          \
    X(kImportCommand)       \
    X(kGenerateCommand)     \
    X(kExportCommand)       \
    X(kVerifyCommand)       \
    X(kUndoCommand)         \
    X(kLoadGenCommand)      \
    X(kLoadReportCommand)   \
    X(kDumpCommand)

namespace kivocli {

#define KIVO_DECLARE_COMMAND(command) extern const Command command;
KIVO_SUBCOMMANDS(KIVO_DECLARE_COMMAND)
#undef KIVO_DECLARE_COMMAND

namespace {

#define KIVO_COMMAND_ADDRESS(command) &command,
// The table holds pointers, not copies, so it does not depend on whether the Command objects of
// other files have been initialised yet.
const Command* const kCommandTable[] = {KIVO_SUBCOMMANDS(KIVO_COMMAND_ADDRESS)};
#undef KIVO_COMMAND_ADDRESS

}  // namespace

std::span<const Command* const> Commands() { return kCommandTable; }

// Returns the exit status so that a caller can report and leave in one statement.
int ReportUsageError(const Command& command, const std::string& reason) {
    std::cerr << "kivo " << command.name << ": " << reason << " (see kivo " << command.name
              << " --help)\n";
    return kExitUsage;
}

int ReportFailure(const Command& command, const std::string& reason) {
    std::cerr << "kivo " << command.name << ": " << reason << '\n';
    return kExitFailure;
}

}  // namespace kivocli
