// kivo verify: verifies (and on request repairs) an encyclopedia through the module's
// KivoVerify export, as the host calls it, with the report on standard output.
#include <cstring>
#include <iostream>
#include <vector>

#include "cli/commands/arguments.h"
#include "cli/commands/command.h"
#include "cli/encyclopedia/encyclopedia_files.h"
#include "cli/encyclopedia/encyclopedia_location.h"
#include "cli/encyclopedia/output_file.h"
#include "cli/encyclopedia/verify_log_name.h"
#include "cli/findings/pass_failure.h"
#include "cli/findings/verify_observer.h"
#include "cli/findings/verify_summary.h"
#include "cli/module/module_strings.h"
#include "cli/undo/repair_safeguard.h"
#include "frame/host/kivo_store.h"
#include "frame/host/kivo_strings.h"
#include "frame/kivoverify.h"
#include "frame/messages.h"
#include "host/settings/host_settings.h"
#include "host/store/encyclopedia.h"
#include "host/strings/string_table.h"

namespace kivocli {

namespace {

using KivoVerifyFunction = decltype(&KivoVerify);

// Exit statuses of verify: the verification's own outcome.
constexpr int kExitVerifiedClean = 0;
constexpr int kExitVerifiedWithErrors = 1;
constexpr int kExitVerificationFailed = 2;

struct VerifyRequest {
    std::string ency;
    bool repair = false;
    bool hasTitle = false;
    std::string title;
    bool log = false;
    bool hasLogName = false;
    std::string logName;
    bool warnings = false;
    std::string stringsFile;
    undo::RepairGuard guard = undo::RepairGuard::kNone;
    ObserverRequest observer;
};

bool IsOptionWord(const std::string& word) { return word.size() >= 2 && word[0] == '-'; }

// --log takes NAME only when it follows ENCY, so that "--log ENCY" keeps its meaning.
// "--log=NAME" names the log wherever it stands.
void ExtractLogOption(std::vector<std::string>* args, VerifyRequest* request) {
    std::vector<std::string> rest;
    bool encySeen = false;
    for (std::size_t i = 0; i < args->size(); ++i) {
        const std::string& word = (*args)[i];
        if (word.rfind("--log=", 0) == 0) {
            request->log = request->hasLogName = true;
            request->logName = word.substr(6);
            rest.push_back("--log");
            continue;
        }
        if (word == "--log") {
            request->log = true;
            rest.push_back(word);
            if (encySeen && i + 1 < args->size() && !IsOptionWord((*args)[i + 1])) {
                request->hasLogName = true;
                request->logName = (*args)[++i];
            }
            continue;
        }
        rest.push_back(word);
        if (word == "--title" || word == "--strings" || word == "--findings") {
            if (i + 1 < args->size()) rest.push_back((*args)[++i]);
        } else if (!IsOptionWord(word)) {
            encySeen = true;
        }
    }
    *args = rest;
}

bool ParseVerifyRequest(const CommandContext& context, VerifyRequest* request, std::string* error) {
    std::vector<std::string> args = context.args;
    ExtractLogOption(&args, request);
    Arguments arguments;
    if (!ParseArguments(args,
                        {{"--repair", false},
                         {"--title", true},
                         {"--log", false},
                         {"--warnings", false},
                         {"--strings", true},
                         {"--no-undo", false},
                         {"--dry-run", false},
                         {"--findings", true},
                         {"--quiet", false}},
                        &arguments, error)) {
        return false;
    }
    if (arguments.positional.size() != 1) {
        *error = "expected one ENCY";
        return false;
    }
    request->ency = arguments.positional.front();
    request->repair = arguments.Has("--repair");
    request->hasTitle = arguments.Has("--title");
    request->title = arguments.Value("--title");
    request->warnings = arguments.Has("--warnings");
    request->stringsFile = arguments.Value("--strings");
    if (!request->repair && (arguments.Has("--no-undo") || arguments.Has("--dry-run"))) {
        *error = std::string(arguments.Has("--dry-run") ? "--dry-run" : "--no-undo") +
                 " goes with --repair";
        return false;
    }
    if (request->repair) {
        request->guard = arguments.Has("--dry-run")   ? undo::RepairGuard::kPreview
                         : arguments.Has("--no-undo") ? undo::RepairGuard::kNoUndo
                                                      : undo::RepairGuard::kUndoCopy;
    }
    request->observer.findings = arguments.Has("--findings");
    request->observer.findingsFile = arguments.Value("--findings");
    request->observer.quiet = arguments.Has("--quiet");
    return true;
}

int ExitStatusOf(int result) {
    if (result == 0) return kExitVerifiedClean;
    return result > 0 ? kExitVerifiedWithErrors : kExitVerificationFailed;
}

// A dry run answers whether the encyclopedia has errors now, as the verification without
// --repair would: a preview whose repairs would mend everything has still found errors.
int ExitStatusOf(int result, bool dryRun, const FindingsTally& tally) {
    if (result < 0 || !dryRun) return ExitStatusOf(result);
    return tally.firstErrors > 0 ? kExitVerifiedWithErrors : ExitStatusOf(result);
}

// The log the module would append to: the name given, else the string table's (the module
// is loaded, so its tables are the ones in use). A name given on the command line that the
// log cannot take is a wrong command line; a refused name from the string table makes the
// verification unable to run.
int RefuseLogName(const Command& self, const VerifyRequest& request,
                  const kivohost::EncyclopediaLocation& where) {
    const bool given = request.hasLogName && !request.logName.empty();
    const char* tableName = KivoXResGetLocalStringPtr(kMsgVerifyLogName);
    const std::string name = given ? request.logName : (tableName != nullptr ? tableName : "");
    std::string fault;
    std::string error;
    if (!CheckLogName(name, where, &fault, &error)) {
        ReportFailure(self, "cannot check the log name " + name + " against the encyclopedia: " +
                                error);
        return kExitVerificationFailed;
    }
    if (fault.empty()) return kExitOk;
    if (given) return ReportUsageError(self, "--log " + name + ": " + fault);
    ReportFailure(self, "the string table's log name " + name + ": " + fault);
    return kExitVerificationFailed;
}

// The findings file is checked against the encyclopedia itself, before a dry run puts a
// private copy in its place: it must never take the place of one of its files.
int PlanFindingsFile(const Command& self, const kivohost::EncyclopediaLocation& where,
                     ObserverRequest* observer) {
    if (!observer->findings || observer->findingsFile == "-") return kExitOk;
    EncyclopediaFiles files;
    std::string error;
    if (!FindEncyclopediaFiles(where, &files, &error)) {
        ReportFailure(self, error);
        return kExitVerificationFailed;
    }
    if (!PlanOutputFile(observer->findingsFile, &files, &observer->findingsTarget, &error)) {
        return ReportUsageError(self, "--findings " + observer->findingsFile + ": " + error);
    }
    return kExitOk;
}

int RunVerify(const Command& self, const CommandContext& context) {
    VerifyRequest request;
    std::string error;
    if (!ParseVerifyRequest(context, &request, &error)) return ReportUsageError(self, error);

    // Loaded first: the module tells the string library what its messages take, which the
    // table is checked against.
    const auto verify = context.module->FindExportAs<KivoVerifyFunction>("KivoVerify", &error);
    if (verify == nullptr) {
        ReportFailure(self, error);
        return kExitVerificationFailed;
    }
    if (!request.stringsFile.empty() && !kivohost::SetStringTableFile(request.stringsFile, &error)) {
        ReportFailure(self, WithoutLastLineEnd(error));
        return kExitVerificationFailed;
    }
    // The table beside the module is checked as it is loaded; one that was refused would
    // leave every line of the report empty.
    if (const std::string refusal = RefusedModuleStrings(); !refusal.empty()) {
        ReportFailure(self, refusal);
        return kExitVerificationFailed;
    }
    if (request.warnings) kivohost::OverrideHostSetting("Verify", "Warnings", "Y");

    kivohost::EncyclopediaLocation where;
    undo::RepairSafeguard safeguard;
    std::string note;
    if (!LocateEncyclopedia(request.ency, &where, &error) ||
        !kivohost::AttachEncyclopedia(where, &error)) {
        ReportFailure(self, error);
        return kExitVerificationFailed;
    }
    if (request.log) {
        if (const int refused = RefuseLogName(self, request, where); refused != kExitOk) {
            return refused;
        }
    }
    if (const int refused = PlanFindingsFile(self, where, &request.observer); refused != kExitOk) {
        return refused;
    }
    if (!safeguard.Prepare(request.guard, request.ency, &where, &note, &error)) {
        ReportFailure(self, error);
        return kExitVerificationFailed;
    }
    if (!note.empty()) ReportFailure(self, note);

    // The host hands the store's own name for the encyclopedia, in a buffer the module may
    // extend by a separator.
    char repositoryPath[kStorePathSize] = {};
    const ControlBlock* controlBlock = KIVODBIO_GetControlBlock();
    const std::size_t length = strnlen(controlBlock->storePath, sizeof repositoryPath - 2);
    std::memcpy(repositoryPath, controlBlock->storePath, length);
    std::vector<unsigned char> hostTableA(kHostTableASize);
    std::vector<unsigned char> hostTableB(kHostTableBSize);
    VerifyObserver observer(request.observer);
    if (!observer.Start(*context.module, where, &error)) {
        ReportFailure(self, error);
        return kExitVerificationFailed;
    }
    const int result =
        verify(repositoryPath, request.repair ? 1 : 0, request.hasTitle ? request.title.c_str() : nullptr,
               0, request.log ? 1 : 0, request.hasLogName ? request.logName.c_str() : nullptr,
               hostTableA.data(), hostTableB.data());
    const bool dryRun = request.guard == undo::RepairGuard::kPreview;
    const FindingsTally tally = TallyFindings(observer.recorder());
    const int status = ExitStatusOf(result, dryRun, tally);
    if (!observer.Finish({request.repair, result, status}, &error)) {
        ReportFailure(self, error);
        return kExitVerificationFailed;
    }
    if (observer.observed()) {
        for (const std::string& line : SummaryLines(tally, {request.repair, dryRun})) {
            observer.WriteReportLine(line);
        }
    }
    if (!safeguard.ClosingLine().empty()) observer.WriteReportLine(safeguard.ClosingLine());
    if (result < 0) {
        ReportFailure(self, observer.observed()
                                ? ExplainFailure(observer.recorder()).reason
                                : "the verification failed (see the report)");
    }
    return status;
}

}  // namespace

extern const Command kVerifyCommand = {
    "verify",
    "verify ENCY [--repair [--no-undo|--dry-run]] [--title TEXT] [--log [NAME]] [--warnings] "
    "[--strings FILE] [--findings FILE|-] [--quiet]",
    "Verify an encyclopedia, and repair it on request; the report goes to standard output.",
    "ENCY is a directory store's folder or a named store's database file.\n"
    "  --repair         mend what can be mended; passes repeat while one finds errors, up to\n"
    "                   the setting [Verify] RepairPasses (default 3); first keeps an undo\n"
    "                   copy (see kivo undo --help) and names it in the last line\n"
    "  --no-undo        repair without keeping an undo copy\n"
    "  --dry-run        show every repair on a private copy; the encyclopedia stays unchanged\n"
    "  --title TEXT     the report's title\n"
    "  --log [NAME]     also append the report to the verification log in the encyclopedia\n"
    "                   (NAME follows ENCY, or write --log=NAME; default kivoverify.log);\n"
    "                   never one of the store's own files or a diagram file\n"
    "  --warnings       show and count warnings for this run\n"
    "  --strings FILE   read the module's texts from this string table\n"
    "  --findings FILE  also write every finding as JSON Lines (docs/findings-format.md);\n"
    "                   with - to standard output, and the report goes to standard error\n"
    "  --quiet          no progress line on a terminal\n"
    "After the report a summary counts the findings per kind (after --repair: found in pass 1,\n"
    "mended, remaining after the last pass); when the verification fails, one line on standard\n"
    "error says why and what to do.\n"
    "Exit status:\n"
    "  0   nothing found (with --repair: the last pass found no errors)\n"
    "  1   errors found: in the last pass; with --dry-run in the first pass, whatever the\n"
    "      repair would mend\n"
    "  2   the verification failed or could not run (the line on standard error says why)\n"
    "  64  wrong command line\n",
    RunVerify,
};

}  // namespace kivocli
