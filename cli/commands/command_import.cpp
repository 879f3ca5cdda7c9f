// kivo import: creates an encyclopedia from a model file, all of it in one transaction.
#include "cli/commands/arguments.h"
#include "cli/commands/command.h"
#include "cli/encyclopedia/encyclopedia_creation.h"
#include "cli/generator/progress_line.h"
#include "cli/model/content_builder.h"
#include "cli/model/content_writer.h"
#include "cli/model/model_check.h"
#include "cli/model/model_reader.h"
#include "host/metamodel/metamodel.h"

namespace kivocli {

namespace {

// Turns a model file into an encyclopedia in two stages. The first reads, checks and converts the
// model purely in memory, and a ModelError there ends the command before anything is created. The
// second creates the encyclopedia, writes the content into it and keeps it, with each step running
// only if the one before succeeded. One progress line serves both stages and is hidden before a
// failure is reported.
int RunImport(const Command& self, const CommandContext& context) {
    Arguments arguments;
    std::string error;
    if (!ParseArguments(context.args, {{"--quiet", false}}, &arguments, &error)) {
        return ReportUsageError(self, error);
    }
    if (arguments.positional.size() != 2) return ReportUsageError(self, "expected ENCY and MODEL");
    const std::string& ency = arguments.positional[0];
    const std::string& modelFile = arguments.positional[1];
    // Asked before the model file is opened, so a metamodel that did not load is reported as such
    // and not as a fault of the model.
    if (const char* metamodelError = kivohost::MetamodelLoadError()) {
        return ReportFailure(self, metamodelError);
    }
    ProgressLine progress(!arguments.Has("--quiet"));
    Model model;
    kivohost::EncyclopediaContent content;
    // Only ModelError is caught here; its text gets the model file's name in front, because the
    // message itself need not say which file was read.
    try {
        progress.Show("reading the model");
        model = ReadModelFile(modelFile);
        CheckModel(model);
        content = BuildContent(model);
    } catch (const ModelError& fault) {
        progress.Hide();
        return ReportFailure(self, modelFile + ": " + fault.what());
    }
    NewEncyclopedia request;
    request.ency = ency;
    // Only a named store passes its name on; for any other kind the request carries an empty name.
    request.name = model.store.kind == StoreKind::Named ? model.store.name : "";
    request.filesViaStore = model.store.filesViaStore;
    const auto showWriting = [&progress](std::size_t written, std::size_t total) {
        progress.Show("writing", written, total);
    };
    EncyclopediaCreation creation;
    // The || chain fixes the order: content goes to the location that Create prepared, and Keep is
    // reached only after all of it was written. Whichever step fails leaves its reason in error.
    if (!creation.Create(request, &error) ||
        !WriteEncyclopediaContent(creation.location(), content, showWriting, &error) ||
        !creation.Keep(&error)) {
        progress.Hide();
        return ReportFailure(self, error);
    }
    return kExitOk;
}

}  // namespace

// A const object at namespace scope is local to its file by default; extern makes this one
// reachable from other files.
extern const Command kImportCommand = {
    "import",
    "import ENCY MODEL [--quiet]",
    "Create an encyclopedia from a model file (JSON, see docs/model-format.md).",
    "ENCY must not hold anything yet: a directory store's folder is created, or must be\n"
    "empty; for a model of a named store, ENCY is the new database file and the store's name\n"
    "is entered into section [Encyclopedias] of the host's settings file.\n"
    "The model is checked completely before anything is created; a fault names the entry and\n"
    "the field (e.g. \"entities[3].major: unknown type 9\") and nothing is written. The\n"
    "content is written in one transaction, and the encyclopedia appears at ENCY only once it\n"
    "is complete: a killed import leaves at most an incomplete one, which every command\n"
    "refuses, and the next import at ENCY starts over.\n"
    "On a terminal the progress is shown on standard error; --quiet turns it off.\n",
    RunImport,
};

}  // namespace kivocli
