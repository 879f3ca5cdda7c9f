// A subcommand of kivo: its name, usage and help, and the function that runs it.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "cli/module/module_loader.h"

namespace kivocli {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;  // the work failed: missing or damaged encyclopedia, model error
constexpr int kExitUsage = 64;   // the command line is wrong

struct CommandContext {
    std::vector<std::string> args;  // behind the subcommand's name; global options removed
    ModuleLoader* module;           // loaded on first use
};

struct Command {
    const char* name;
    const char* usage;    // "new ENCY [--named NAME] [--files-via-store]"
    const char* summary;  // one line for the command list
    const char* help;     // the rest of `kivo NAME --help`
    int (*run)(const Command& self, const CommandContext& context);
};

// Prints "kivo NAME: reason (see kivo NAME --help)" to standard error; returns kExitUsage.
int ReportUsageError(const Command& command, const std::string& reason);
// Prints "kivo NAME: reason" to standard error; returns kExitFailure.
int ReportFailure(const Command& command, const std::string& reason);

// Every subcommand, in the order `kivo --help` lists them.
std::span<const Command* const> Commands();

}  // namespace kivocli
