// kivo generate: creates a realistic encyclopedia of a given size, sound or with faults of
// every kind that verification finds, for demonstrations and benchmarks.
#include <charconv>
#include <cstdlib>
#include <string>

#include "cli/commands/arguments.h"
#include "cli/commands/command.h"
#include "cli/encyclopedia/encyclopedia_creation.h"
#include "cli/generator/damage.h"
#include "cli/generator/generate_options.h"
#include "cli/generator/generator_random.h"
#include "cli/generator/progress_line.h"
#include "cli/generator/sound_model.h"
#include "cli/model/content_builder.h"
#include "cli/model/content_writer.h"
#include "cli/model/model_check.h"
#include "cli/model/model_error.h"
#include "host/metamodel/metamodel.h"

namespace kivocli {

namespace {

// Diagram files are named D00001.DGX to D99999.DGX; a diagram file holds fewer than 30000
// symbols, the most verification maps.
constexpr std::uint32_t kMostDiagrams = 99999;
constexpr std::uint32_t kMostSymbolsPerDiagram = 29999;
// As large as kMostEntities, so the full number fits only with no diagrams at all.
constexpr std::uint32_t kMostDefinitions = 1000000;
// The generator holds the whole repository in memory (about 2 KB an entity) in a 32-bit
// process: diagrams, symbols and definitions together stay below this.
constexpr std::uint64_t kMostEntities = 1000000;

// The sizes that each fit may still not fit together.
bool CheckTotalSize(const GenerateOptions& options, std::string* error) {
    // Each diagram counts itself and its symbols. 1000 diagrams of 900 symbols are 901000
    // entities, so 99000 definitions just fit and one more is refused. The sum is formed in 64
    // bits so that it cannot wrap around.
    const std::uint64_t symbols =
        std::uint64_t{options.diagrams} * options.symbolsPerDiagram;
    const std::uint64_t total = std::uint64_t{options.diagrams} + symbols + options.definitions;
    if (total <= kMostEntities) return true;
    *error = "--diagrams x (1 + --symbols-per-diagram) + --definitions is " +
             std::to_string(total) + " entities; at most " + std::to_string(kMostEntities) +
             " fit (the generator holds the whole repository in memory)";
    return false;
}

// Accepts plain decimal digits and nothing else: from_chars takes no leading space, no plus and,
// for an unsigned type, no minus. "12x" stops at the x, so ptr is not at the end, and an empty
// text or a number beyond 32 bits sets ec. A number above most has already been stored in *count
// when false is returned.
bool ParseCount(const Arguments& arguments, const char* option, std::uint32_t most,
                std::uint32_t* count, std::string* error) {
    const std::string text = arguments.Value(option);
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, *count, 10);
    if (parsed.ec != std::errc() || parsed.ptr != end || *count > most) {
        *error = std::string(option) + " \"" + text + "\": expected a whole number from 0 to " +
                 std::to_string(most);
        return false;
    }
    return true;
}

bool ParseRate(const std::string& text, double* rate, std::string* error) {
    char* end = nullptr;
    *rate = std::strtod(text.c_str(), &end);
    // The empty text needs its own test, because strtod stops at its end without having read a
    // number. The range is tested in negated form to refuse NaN: "nan" parses fully, but both of
    // its comparisons are false.
    if (text.empty() || end != text.c_str() + text.size() || !(*rate >= 0.0 && *rate <= 1.0)) {
        *error = "--damage \"" + text + "\": expected a fraction from 0 to 1";
        return false;
    }
    return true;
}

// Turns the command line into the target and the options. Limits on single values come before the
// limit on their sum, and whatever is not given keeps the value that GenerateOptions starts with.
bool ParseGenerateRequest(const CommandContext& context, std::string* ency,
                          GenerateOptions* options, std::string* error) {
    Arguments arguments;
    if (!ParseArguments(context.args,
                        {{"--diagrams", true},
                         {"--symbols-per-diagram", true},
                         {"--definitions", true},
                         {"--seed", true},
                         {"--damage", true},
                         {"--repairable", false}},
                        &arguments, error)) {
        return false;
    }
    if (arguments.positional.size() != 1) {
        *error = "expected one ENCY";
        return false;
    }
    // Asked for before parsing, so that a missing option is reported as missing and not as an
    // empty number.
    for (const char* required : {"--diagrams", "--symbols-per-diagram", "--definitions"}) {
        if (!arguments.Has(required)) {
            *error = std::string(required) + " is required";
            return false;
        }
    }
    *ency = arguments.positional.front();
    // CheckTotalSize comes last because it needs all three counts.
    if (!ParseCount(arguments, "--diagrams", kMostDiagrams, &options->diagrams, error) ||
        !ParseCount(arguments, "--symbols-per-diagram", kMostSymbolsPerDiagram,
                    &options->symbolsPerDiagram, error) ||
        !ParseCount(arguments, "--definitions", kMostDefinitions, &options->definitions, error) ||
        !CheckTotalSize(*options, error)) {
        return false;
    }
    // The limit is the whole 32-bit range, so a larger seed is already refused by from_chars.
    if (arguments.Has("--seed") &&
        !ParseCount(arguments, "--seed", 0xFFFFFFFFu, &options->seed, error)) {
        return false;
    }
    options->repairableOnly = arguments.Has("--repairable");
    if (options->repairableOnly && !arguments.Has("--damage")) {
        *error = "--repairable goes with --damage";
        return false;
    }
    // Without --damage the rate is left alone. --damage 0 is accepted too and gives a sound
    // encyclopedia.
    return !arguments.Has("--damage") ||
           ParseRate(arguments.Value("--damage"), &options->damageRate, error);
}

// Builds everything in memory first and creates the encyclopedia on disk afterwards, so a
// metamodel that does not load or a fault in the generated model is reported before anything is
// written.
int RunGenerate(const Command& self, const CommandContext& context) {
    std::string ency;
    GenerateOptions options;
    std::string error;
    if (!ParseGenerateRequest(context, &ency, &options, &error)) {
        return ReportUsageError(self, error);
    }
    if (const char* metamodelError = kivohost::MetamodelLoadError()) {
        return ReportFailure(self, metamodelError);
    }
    ProgressLine progress;
    progress.Show("building the model");
    // Seeded once and used for both the building and the damaging, so the seed determines all
    // random choices.
    GeneratorRandom random(options.seed);
    kivohost::EncyclopediaContent content;
    try {
        // The same counter is handed to BuildSoundModel and then to ApplyDamage, so the damaging
        // starts from where the building left it.
        DdId nextId = 0;
        Model model = BuildSoundModel(options, random, &nextId);
        if (options.damageRate > 0.0) {
            progress.Show("damaging the model");
            ApplyDamage(options.damageRate, options.repairableOnly, random, &nextId, &model);
        }
        progress.Show("checking the model");
        // Comes after the damage, so the model is checked in the form that is written. A
        // ModelError from any of these steps ends in the handler below.
        CheckModel(model);
        progress.Show("building records and diagram files");
        content = BuildContent(model);
    } catch (const ModelError& fault) {
        return ReportFailure(self, std::string("generated model: ") + fault.what());
    }
    EncyclopediaCreation creation;
    // Holds progress by reference, which is enough because the callback is used only while this
    // function runs.
    const auto showWriting = [&progress](std::size_t written, std::size_t total) {
        progress.Show("writing", written, total);
    };
    // The order matters: location() is used after Create has succeeded, and Keep is reached only
    // when all the content has been written. The first failure skips the rest and leaves its
    // reason in error.
    if (!creation.Create({ency, "", false}, &error) ||
        !WriteEncyclopediaContent(creation.location(), content, showWriting, &error) ||
        !creation.Keep(&error)) {
        return ReportFailure(self, error);
    }
    return kExitOk;
}

}  // namespace

extern const Command kGenerateCommand = {
    "generate",
    "generate ENCY --diagrams N --symbols-per-diagram K --definitions M [--seed S] "
    "[--damage RATE [--repairable]]",
    "Create a realistic encyclopedia of a given size, sound or with faults.",
    "ENCY is a directory store's folder that must not exist yet (or be empty), as for\n"
    "`kivo new`. The encyclopedia gets M definitions (a data store that every table is kept in,\n"
    "a domain most columns use, roles, actors, tables, columns, processes, use cases, each with\n"
    "a memo of attributes and a GUID and its references filled in), and N diagrams of K\n"
    "symbols each with diagram files that agree with the store. The same seed (default 1)\n"
    "gives the same encyclopedia. --damage RATE (0 to 1): each entity gets, with that\n"
    "probability, a fault of a kind that `kivo verify` finds; every kind is there at least\n"
    "once when RATE is above 0 and the encyclopedia is big enough (docs/generating.md lists\n"
    "them).\n"
    "--repairable: only the kinds that one `kivo verify --repair` mends completely.\n"
    "A killed run leaves at most an incomplete encyclopedia, which every command refuses; the\n"
    "next run at ENCY starts over.\n"
    "On a terminal the progress is shown on standard error.\n",
    RunGenerate,
};

}  // namespace kivocli
