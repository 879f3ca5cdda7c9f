// kivo loadgen: runs simulated multi-user load on an encyclopedia through the module's
// KivoLoadGeneration export, as the host starts it, and serves the run's timer on the host's
// message loop until the module reports that the run has stopped.
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands/arguments.h"
#include "cli/commands/command.h"
#include "cli/encyclopedia/encyclopedia_location.h"
#include "cli/loadgen/loadgen_progress_line.h"
#include "cli/loadgen/loadgen_summary.h"
#include "cli/loadgen/loadgen_timing.h"
#include "cli/loadgen/loadgen_user_pipe.h"
#include "cli/loadgen/loadgen_users.h"
#include "cli/loadgen/loadgen_watch.h"
#include "cli/loadgen/stop_request.h"
#include "cli/loadreport/skipped_input.h"
#include "cli/module/module_strings.h"
#include "frame/host/kivo_settings.h"
#include "frame/host/kivo_store.h"
#include "frame/kivoverify.h"
#include "host/design/load_generation_notice.h"
#include "host/design/report_window.h"
#include "host/design/status_line.h"
#include "host/metamodel/metamodel.h"
#include "host/platform/message_loop.h"
#include "host/settings/host_settings.h"
#include "host/store/encyclopedia.h"
#include "host/store/encyclopedia_use.h"

namespace kivocli {

namespace {

struct LoadGenExports {
    decltype(&KivoLoadGeneration) start = nullptr;
    decltype(&KivoStopLoadGeneration) stop = nullptr;
    RunFiguresFunction figures = nullptr;
};

// The command has no window; this handle of its own stands in for the host's main window,
// which owns the run's timer.
constexpr HWND kLoadWindow = 1;

struct LoadGenRequest {
    std::string ency;
    std::string runName;
    std::string settingsFile;  // empty: KIVOLOADGN.INI in the current folder
    unsigned speed = 1;        // timer periods per wall period; 0 as fast as possible
    bool timing = false;       // print what the ticks cost on standard error at the end
    bool quiet = false;        // no progress line on a terminal
    std::string seed;          // empty: the Seed setting
    unsigned users = 0;        // 0: this process runs the load itself
    std::vector<std::string> sharedArgs;  // what each of several users is started with
};

// At most this many users: each is a process of its own.
constexpr unsigned kMostUsers = 64;

// The run name becomes the name of the run's files in the log folder. The module refuses the
// same names at its start (and also a path that grows too long with the log folder, which
// only it knows); they are checked here as well so that they count as a wrong command line.
bool NamesOneFile(const std::string& runName) { return IsPlainRunName(runName); }

bool ParseWholeNumber(const std::string& text, std::uint32_t* number) {
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, *number, 10);
    return !text.empty() && parsed.ec == std::errc() && parsed.ptr == end;
}

// "max", or a whole number of at least 1.
bool ParseSpeed(const std::string& text, unsigned* speed) {
    if (text == "max") {
        *speed = 0;
        return true;
    }
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, *speed, 10);
    return parsed.ec == std::errc() && parsed.ptr == end && *speed >= 1;
}

bool ParseLoadGenRequest(const CommandContext& context, LoadGenRequest* request,
                         std::string* error) {
    Arguments arguments;
    if (!ParseArguments(context.args,
                        {{"--run", true},
                         {"--ini", true},
                         {"--speed", true},
                         {"--timing", false},
                         {"--quiet", false},
                         {"--seed", true},
                         {"--users", true}},
                        &arguments, error)) {
        return false;
    }
    if (arguments.positional.size() != 1) {
        *error = "expected one ENCY";
        return false;
    }
    if (!arguments.Has("--run")) {
        *error = "--run NAME is required";
        return false;
    }
    request->ency = arguments.positional.front();
    request->runName = arguments.Value("--run");
    if (!NamesOneFile(request->runName)) {
        *error = "--run \"" + loadreport::ExcerptOf(request->runName) +
                 "\": a run name names the run's files and " + kRunNameRule;
        return false;
    }
    request->settingsFile = arguments.Value("--ini");
    request->timing = arguments.Has("--timing");
    request->quiet = arguments.Has("--quiet");
    if (arguments.Has("--speed") && !ParseSpeed(arguments.Value("--speed"), &request->speed)) {
        *error = "--speed \"" + arguments.Value("--speed") +
                 "\": expected a number of at least 1 or max";
        return false;
    }
    request->seed = arguments.Value("--seed");
    std::uint32_t seed = 0;
    // The settings reader takes a seed as a signed 32-bit number.
    if (arguments.Has("--seed") &&
        (!ParseWholeNumber(request->seed, &seed) || seed > 0x7fffffffu)) {
        *error = "--seed \"" + request->seed + "\": expected a whole number from 0 to 2147483647";
        return false;
    }
    if (arguments.Has("--users") &&
        (!ParseWholeNumber(arguments.Value("--users"), &request->users) || request->users < 1 ||
         request->users > kMostUsers)) {
        *error = "--users \"" + arguments.Value("--users") + "\": expected a number from 1 to " +
                 std::to_string(kMostUsers);
        return false;
    }
    for (const auto& [option, value] : arguments.options) {
        if (option == "--run" || option == "--users" || option == "--seed") continue;
        request->sharedArgs.push_back(option);
        if (!value.empty()) request->sharedArgs.push_back(value);
    }
    request->sharedArgs.push_back(request->ency);
    return true;
}

// The seed the users' seeds are drawn from: --seed, else the Seed setting, else (0 or
// missing, as for one run) the current time.
std::uint32_t BaseSeed(const LoadGenRequest& request) {
    std::uint32_t seed = 0;
    if (!request.seed.empty() && ParseWholeNumber(request.seed, &seed) && seed != 0) return seed;
    const int setting = KivoDUtils_ReadSettingInt("General", "Seed", 0, kLoadGenSettingsFile);
    if (setting != 0) return static_cast<std::uint32_t>(setting);
    return static_cast<std::uint32_t>(std::time(nullptr));
}

bool FindLoadGenExports(ModuleLoader* module, LoadGenExports* exports, std::string* error) {
    exports->start = module->FindExportAs<decltype(exports->start)>("KivoLoadGeneration", error);
    if (exports->start == nullptr) return false;
    exports->stop = module->FindExportAs<decltype(exports->stop)>("KivoStopLoadGeneration", error);
    if (exports->stop == nullptr) return false;
    exports->figures = module->FindExportAs<RunFiguresFunction>("LGRunFigures", error);
    return exports->figures != nullptr;
}

// Where the host's texts go while the command runs a load. The status line belongs to the
// progress line: the module's status texts (the entity it scans, why its start waits) show
// there while the start runs; once the run is served the progress line shows more than the
// module's bare clock. Report lines (TraceLog 1) erase the progress line first, or the line a
// --users parent draws on the same terminal.
class HostTextRoute {
public:
    HostTextRoute(LoadProgressLine* line, const ParentPipe* parent) {
        kivohost::SetStatusSink([this, line](const std::string& text) {
            if (serving_) return;
            if (text.empty()) {
                line->Hide();
            } else if (line->Due()) {
                line->Draw(text);
            }
        });
        kivohost::SetReportSink([line, parent](const std::string& text) {
            line->Hide();
            parent->ClearParentsLine(stdout);
            std::fputs(text.c_str(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        });
    }
    ~HostTextRoute() {
        kivohost::SetStatusSink({});
        kivohost::SetReportSink({});
    }
    HostTextRoute(const HostTextRoute&) = delete;
    HostTextRoute& operator=(const HostTextRoute&) = delete;

    void BeginServing() { serving_ = true; }

private:
    bool serving_ = false;
};

// Serves the run's timer until the module reports the stop or a stop is requested; a
// requested stop goes through the module's stop, which writes the totals and releases what
// the run holds. A run that ran ends with its summary. Returns the exit status.
int ServeRun(const Command& self, const LoadGenRequest& request, const LoadGenExports& exports,
             LoadRunWatch* watch, const ParentPipe& parent) {
    kivohost::RunMessageLoop([watch] {
        watch->Look();
        return !kivohost::LoadGenerationHasStopped() && !StopRequested();
    });
    const bool ran = kivohost::LoadGenerationHasStopped() || exports.stop(kLoadWindow) == 1;
    LoadRunFigures figures;
    watch->End(&figures);
    parent.ClearParentsLine(stderr);
    if (!ran) {
        // The run was still waiting at its start gate: nothing ran, and nothing but this
        // process's memory and open files (which its end gives back) was taken for it.
        return ReportFailure(self, "stopped while the run " + request.runName +
                                       " was waiting to begin; it never ran");
    }
    parent.ClearParentsLine(stdout);
    WriteRunSummary(std::cout, figures, {request.runName, request.speed, watch->WallMs()});
    std::cout.flush();
    if (figures.phase == kLoadRunHalted) {
        return ReportFailure(self, "run " + request.runName + " halted: " + HaltReasonOf(figures));
    }
    return kExitOk;
}

bool TakeSharedUse(const kivohost::EncyclopediaLocation& where,
                   kivohost::store::EncyclopediaUse* use, std::string* error) {
    std::string database;
    if (!kivohost::ResolveDatabasePath(where, &database, error)) return false;
    const auto announce = [] {
        std::cerr << "kivo loadgen: a repair or an undo is using the encyclopedia; waiting up to "
                  << kivohost::store::kUseWaitSeconds << " seconds" << std::endl;
    };
    std::string refusal;
    if (use->Take(database, kivohost::store::UseMode::kShared, announce, &refusal)) return true;
    *error = refusal + "; the run did not start";
    return false;
}

int RunLoadGen(const Command& self, const CommandContext& context) {
    LoadGenRequest request;
    std::string error;
    if (!ParseLoadGenRequest(context, &request, &error)) return ReportUsageError(self, error);

    LoadGenExports exports;
    if (!FindLoadGenExports(context.module, &exports, &error)) return ReportFailure(self, error);
    if (const std::string refusal = RefusedModuleStrings(); !refusal.empty()) {
        return ReportFailure(self, refusal);
    }
    if (!request.settingsFile.empty()) {
        std::error_code failure;
        if (!std::filesystem::is_regular_file(request.settingsFile, failure)) {
            return ReportFailure(self, "--ini " + request.settingsFile + ": no such file");
        }
        kivohost::SetNamedSettingsFilePath(kLoadGenSettingsFile, request.settingsFile);
    }
    if (request.users > 0) {
        return RunUsers(self, {request.sharedArgs, request.runName, request.users,
                               BaseSeed(request), !request.quiet});
    }
    if (!request.seed.empty()) {
        kivohost::OverrideNamedSetting(kLoadGenSettingsFile, "General", "Seed", request.seed);
    }

    // A user that a --users parent started draws no line of its own: the parent draws one for
    // all users from what each sends it.
    ParentPipe parent;
    kivohost::EncyclopediaLocation where;
    if (!LocateEncyclopedia(request.ency, &where, &error) ||
        !kivohost::AttachEncyclopedia(where, &error)) {
        parent.ClearParentsLine(stderr);
        return ReportFailure(self, error);
    }
    // Load runs share the encyclopedia with each other, never with a repair or an undo; held
    // until this process ends.
    kivohost::store::EncyclopediaUse use;
    if (!TakeSharedUse(where, &use, &error)) {
        parent.ClearParentsLine(stderr);
        return ReportFailure(self, error);
    }

    LoadProgressLine line(!request.quiet && !parent.connected());
    HostTextRoute route(&line, &parent);

    kivohost::SetTimerSpeed(request.speed);
    CatchStopRequests();
    kivohost::ForgetLoadGenerationStop();
    const int startResult = exports.start(kLoadWindow, kivohost::DefinitionTypeTable(), 0,
                                      KIVODBIO_GetControlBlock(), request.runName.c_str());
    parent.SendStarted();
    line.Hide();
    if (startResult != 1) {
        // The module has reported why in the report.
        parent.ClearParentsLine(stderr);
        if (StopRequested()) {
            return ReportFailure(self, "stopped while the run " + request.runName +
                                           " was starting; it never ran");
        }
        return ReportFailure(self, "the load run " + request.runName + " on " + request.ency +
                                       " did not start");
    }
    route.BeginServing();
    const LoadGenTimingMark started = MarkLoadGenTiming();
    LoadRunWatch watch(exports.figures, &line, &parent);
    const int status = ServeRun(self, request, exports, &watch, parent);
    if (request.timing) PrintLoadGenTiming(stderr, started, MarkLoadGenTiming());
    return status;
}

}  // namespace

extern const Command kLoadGenCommand = {
    "loadgen",
    "loadgen ENCY --run NAME [--ini FILE] [--speed N|max] [--timing] [--seed S] [--users N] "
    "[--quiet]",
    "Run simulated multi-user load on an encyclopedia and log its statistics.",
    "ENCY is a directory store's folder or a named store's database file.\n"
    "  --run NAME       the run's name: it names the run's files NAME.LOG and NAME.CSV in the\n"
    "                   log folder and the run's lines in the shared loadgen.log; it must not\n"
    "                   be empty, be . or .., contain / \\ : or a control character, or be\n"
    "                   longer than 251 characters\n"
    "  --ini FILE       the run's settings (default KIVOLOADGN.INI in the current folder;\n"
    "                   without one, every setting has its default)\n"
    "  --speed N|max    serve N seconds of the load clock per second (default 1), or max: as\n"
    "                   fast as possible; logged times stay real milliseconds\n"
    "  --timing         at the end, print on standard error what the ticks cost:\n"
    "                   \"timing: ticks N wall S tick S store S own S\" (seconds: between the\n"
    "                   start and the end, inside the ticks, the store's share of that, the\n"
    "                   rest)\n"
    "  --seed S         the run's seed instead of the Seed setting (0: the current time)\n"
    "  --users N        N users at once: N kivo loadgen processes on the encyclopedia and the\n"
    "                   log folder, runs NAME-1 to NAME-N, their seeds drawn from the given\n"
    "                   one (--seed, else the Seed setting, else the current time); each\n"
    "                   starts once the previous one has begun. Ctrl-C is passed on to each;\n"
    "                   the command waits for all, then names the users that halted or\n"
    "                   failed. kivo loadreport LOGFOLDER NAME reports each run and their sum.\n"
    "  --quiet          no progress line on a terminal\n"
    "The run ends after its Duration, or when stop.tmp is found. Marker files in the log\n"
    "folder, created and removed from elsewhere (their content does not matter):\n"
    "  wait.tmp         present at the start: the run waits until it is removed\n"
    "  pause.tmp        the run pauses at the next multiple of 10 seconds until it is removed\n"
    "  stop.tmp         the run stops at the next multiple of 10 seconds\n"
    "Ctrl-C (SIGINT) or SIGTERM stops the run the same way: the totals are written.\n"
    "When standard error is a terminal, one line there shows the run as it goes on: the load\n"
    "clock and the Duration, the operations so far and per wall second, the failures and the\n"
    "lock conflicts (with --users, summed over the users). At the end a summary goes to\n"
    "standard output: per kind of operation the count, failures, lock conflicts and the p50,\n"
    "p95 and p99 of its times; the utilization; the run's files and the kivo loadreport\n"
    "command that reports them.\n"
    "Exit status:\n"
    "  0   the run ran and ended: after its Duration, at stop.tmp or at Ctrl-C (with --users:\n"
    "      every user's run did)\n"
    "  1   the run halted because an operation failed (the reason is on standard error:\n"
    "      \"kivo loadgen: run NAME halted: ...\"); with --users, a user halted, failed or\n"
    "      could not be started; the encyclopedia or the --ini file cannot be read; the run\n"
    "      did not start; or it was stopped while still waiting at its start gate\n"
    "  64  wrong command line\n",
    RunLoadGen,
};

}  // namespace kivocli
