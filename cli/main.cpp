// kivo: the host process. It parses the global options, picks the subcommand from the table
// and runs it; the module is loaded from beside the executable when a subcommand needs it.
#include <exception>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands/command.h"
#include "host/settings/host_settings.h"

namespace {

using kivocli::Command;

constexpr const char* kGeneralUsage =
    "usage: kivo [--settings FILE] SUBCOMMAND [ARGUMENTS]\n"
    "       kivo --help | kivo SUBCOMMAND --help\n";

struct GlobalOptions {
    // Meant for the program or for a subcommand, depending on whether rest is empty.
    bool help = false;
    // Empty when the option was not given; the host's own choice of file then stands.
    std::string settingsFile;
    std::vector<std::string> rest;  // the subcommand and its arguments
};

// --settings FILE and --help may stand anywhere on the line; everything else stays in order.
bool ExtractGlobalOptions(int argc, char** argv, GlobalOptions* options, std::string* error) {
    // Global options are taken out even behind the subcommand's name, so a subcommand does not get
    // to see --help, -h or --settings among its arguments.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options->help = true;
        } else if (arg == "--settings") {
            if (i + 1 >= argc) {
                *error = "option --settings needs a value";
                return false;
            }
            // The next argument is taken as it is, even if it looks like an option: "--settings
            // --help" names a file "--help". When the option is repeated, the last one wins.
            options->settingsFile = argv[++i];
        } else {
            options->rest.push_back(arg);
        }
    }
    return true;
}

void PrintGeneralHelp() {
    std::cout << kGeneralUsage << "\nSubcommands:\n";
    for (const Command* command : kivocli::Commands()) {
        std::cout << "  " << std::left << std::setw(12) << command->name << command->summary
                  << '\n';
    }
    std::cout << "\nGlobal options:\n"
                 "  --settings FILE  the host's settings file (default: $KIVO_INI, else kivo.ini)\n"
                 "  --help           this text, or a subcommand's help\n"
                 "\nExit status: 0 done, 1 failed, 64 wrong command line.\n";
}

void PrintCommandHelp(const Command& command) {
    std::cout << "usage: kivo [--settings FILE] " << command.usage << "\n\n"
              << command.summary << "\n\n"
              << command.help;
}

int GeneralUsageError(const std::string& reason) {
    std::cerr << "kivo: " << reason << " (see kivo --help)\n";
    return kivocli::kExitUsage;
}

// Names must match exactly, without abbreviations or other case; null when none does.
const Command* FindCommand(const std::string& name) {
    for (const Command* command : kivocli::Commands()) {
        if (name == command->name) return command;
    }
    return nullptr;
}

int Run(int argc, char** argv) {
    GlobalOptions options;
    std::string error;
    if (!ExtractGlobalOptions(argc, argv, &options, &error)) return GeneralUsageError(error);
    // Help without a subcommand is a success, but an empty command line is a usage error.
    if (options.rest.empty()) {
        if (options.help) {
            PrintGeneralHelp();
            return kivocli::kExitOk;
        }
        return GeneralUsageError("no subcommand given");
    }
    const std::string& name = options.rest.front();
    const Command* command = FindCommand(name);
    if (command == nullptr) {
        // Options stay in rest when they are not global ones, so a mistyped one in front lands
        // here as the name. A lone "-" counts as a subcommand's name.
        if (name.size() > 1 && name[0] == '-') return GeneralUsageError("unknown option " + name);
        return GeneralUsageError("unknown subcommand " + name);
    }
    // Answered before the settings file and the module are touched, so a subcommand's help works
    // even when those are unusable.
    if (options.help) {
        PrintCommandHelp(*command);
        return kivocli::kExitOk;
    }
    // Has to happen before HostSettingsFile() is asked, so that the check below looks at the file
    // given on the command line.
    if (!options.settingsFile.empty()) kivohost::SetHostSettingsFile(options.settingsFile);
    // Only a regular file, or none: a device or a pipe would never end or never answer.
    const std::string settingsFile = kivohost::HostSettingsFile();
    std::error_code failure;
    // The overload with an error code does not throw. A missing file gives a status for which
    // exists() is false, so it passes this check.
    const auto status = std::filesystem::status(settingsFile, failure);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        return GeneralUsageError("the settings file " + settingsFile +
                                 (options.settingsFile.empty() ? " (from KIVO_INI)" : "") +
                                 " is not a regular file");
    }
    // The context holds a pointer to this loader, so it must live until the subcommand has
    // returned.
    kivocli::ModuleLoader module(kivocli::DefaultModulePath());
    const kivocli::CommandContext context{
        std::vector<std::string>(options.rest.begin() + 1, options.rest.end()), &module};
    return command->run(*command, context);
}

}  // namespace

// Exceptions end here, so that a failure gives a message and kExitFailure instead of terminating
// the process.
int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& failure) {
        std::cerr << "kivo: " << failure.what() << '\n';
    } catch (...) {
        std::cerr << "kivo: unexpected failure\n";
    }
    return kivocli::kExitFailure;
}
