// kivo export: writes an encyclopedia as a model file to standard output.
#include <iostream>

#include "cli/commands/arguments.h"
#include "cli/commands/command.h"
#include "cli/encyclopedia/encyclopedia_location.h"
#include "cli/model/model_from_content.h"
#include "cli/model/model_writer.h"

namespace kivocli {

namespace {

// Reading and every check come before the first output, so a wrong command line or an unreadable
// encyclopedia leaves standard output empty.
int RunExport(const Command& self, const CommandContext& context) {
    Arguments arguments;
    std::string error;
    if (!ParseArguments(context.args, {}, &arguments, &error)) return ReportUsageError(self, error);
    if (arguments.positional.size() != 1) return ReportUsageError(self, "expected one ENCY");
    kivohost::EncyclopediaLocation where;
    kivohost::EncyclopediaContent content;
    if (!LocateEncyclopedia(arguments.positional.front(), &where, &error) ||
        !kivohost::ReadEncyclopedia(where, &content, &error)) {
        return ReportFailure(self, error);
    }
    // A named store passes its place on to the model; a directory store passes an empty string.
    const Model model = ModelFromContent(content, where.named ? where.place : "");
    // Indents by two spaces and writes non-ASCII characters as they are. The replace handler puts
    // U+FFFD for bytes that are not valid UTF-8, where the default handler would throw and end the
    // export.
    std::cout << WriteModel(model).dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
    return kExitOk;
}

}  // namespace

extern const Command kExportCommand = {
    "export",
    "export ENCY",
    "Write an encyclopedia as a model file (JSON) to standard output.",
    "ENCY is a directory store's folder or a named store's database file. Importing the\n"
    "output yields the same encyclopedia: faulty content is written in the model's raw forms.\n",
    RunExport,
};

}  // namespace kivocli
