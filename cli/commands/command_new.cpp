// kivo new: creates an empty encyclopedia.
#include "cli/commands/arguments.h"
#include "cli/commands/command.h"
#include "cli/encyclopedia/encyclopedia_catalog.h"
#include "cli/encyclopedia/encyclopedia_creation.h"

namespace kivocli {

namespace {

// Wrong command lines go through ReportUsageError and a creation that fails goes through
// ReportFailure, so the two end with different exit statuses. The argument checks come first, so a
// usage error creates nothing.
int RunNew(const Command& self, const CommandContext& context) {
    Arguments arguments;
    std::string error;
    if (!ParseArguments(context.args, {{"--named", true}, {"--files-via-store", false}},
                        &arguments, &error)) {
        return ReportUsageError(self, error);
    }
    if (arguments.positional.size() != 1) return ReportUsageError(self, "expected one ENCY");
    NewEncyclopedia request;
    request.ency = arguments.positional.front();
    request.name = arguments.Value("--named");
    request.filesViaStore = arguments.Has("--files-via-store");
    // An empty name would skip both name checks below and reach Create looking like a request
    // without --named, so --named "" is refused here.
    if (arguments.Has("--named") && request.name.empty()) {
        return ReportUsageError(self, "--named needs a name");
    }
    // The name goes into the host settings' catalog: refused before anything is created.
    const std::string nameFault = request.name.empty() ? "" : FindStoreNameFault(request.name);
    if (!nameFault.empty()) return ReportUsageError(self, "--named: " + nameFault);
    if (!request.name.empty() && request.filesViaStore) {
        return ReportUsageError(self, "a named store always keeps its files inside the database; "
                                      "--files-via-store is for a directory store");
    }
    EncyclopediaCreation creation;
    // Keep runs only after Create has succeeded, and both report through the same error string.
    // Exit status 0 therefore means that both steps went through.
    if (!creation.Create(request, &error) || !creation.Keep(&error)) return ReportFailure(self, error);
    return kExitOk;
}

}  // namespace

// The extern is needed: a const object at namespace scope otherwise has internal linkage, and the
// table in command_table.cpp could not link to it.
extern const Command kNewCommand = {
    "new",
    "new ENCY [--named NAME] [--files-via-store]",
    "Create an empty encyclopedia.",
    "ENCY is the folder of a directory store (created when missing; an existing one must be\n"
    "empty). With --named NAME it is instead the database file of a store addressed by NAME;\n"
    "the name is entered into section [Encyclopedias] of the host's settings file.\n"
    "--files-via-store keeps a directory store's diagram files inside its database.\n",
    RunNew,
};

}  // namespace kivocli
