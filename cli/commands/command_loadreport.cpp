// kivo loadreport: reports load runs from their run logs and statistics files: the settings,
// the totals, and exact percentiles of every kind of operation.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands/arguments.h"
#include "cli/commands/command.h"
#include "cli/encyclopedia/output_file.h"
#include "cli/loadreport/chart_library.h"
#include "cli/loadreport/html_report.h"
#include "cli/loadreport/run_figures.h"
#include "cli/loadreport/run_files.h"
#include "cli/loadreport/terminal_summary.h"
#include "cli/loadreport/threshold.h"

namespace kivocli {

namespace {

using namespace kivocli::loadreport;

// Reports one load run, or the runs of several users together with their sum, on standard output
// and optionally as an HTML page. The command line is parsed into a request first, with the
// repeatable options taken out before the common parser sees the rest. The run files are then read
// into a Load, whose whole figures are what the baseline comparison and the thresholds use. Usage
// errors return before any report text is printed, while threshold results come last and decide
// the exit status.
struct LoadReportRequest {
    std::string folder;
    std::string run;
    // Empty doubles as the mark for no HTML report, which is why an --out given with an empty
    // value is refused while parsing.
    std::string out;             // the HTML report; empty: none
    std::string baselineFolder;  // empty: no baseline
    std::string baselineRun;
    // Kept as a whole number to avoid fractions: the default 10000 is 10 per cent, and 2.5 per
    // cent would be 2500.
    std::int64_t toleranceMilli = 10000;  // thousandths of a per cent
    std::vector<Threshold> thresholds;
};

// --check may be given any number of times, --baseline (with its two values)
// once; the other options go through the common parser.
bool TakeRepeatedOptions(std::vector<std::string>* args, LoadReportRequest* request,
                         std::string* error) {
    // Collects what is left for the common parser, in its original order. It replaces *args only
    // at the end, so the references into *args stay valid during the loop, and on an error *args
    // is unchanged.
    std::vector<std::string> rest;
    bool baseline = false;
    for (std::size_t i = 0; i < args->size(); ++i) {
        const std::string& arg = (*args)[i];
        if (arg == "--baseline") {
            if (baseline) {
                *error = "option --baseline given twice";
                return false;
            }
            // Both values must exist behind the option. With 5 arguments and --baseline at index
            // 3, 3 + 2 reaches 5 and is refused; at index 2 the values are at 3 and 4.
            if (i + 2 >= args->size()) {
                *error = "option --baseline needs a value: LOGFOLDER2 RUN2";
                return false;
            }
            baseline = true;
            // Each ++i steps over a value, so the loop does not look at it as an option or a
            // positional argument, even if it begins with dashes.
            request->baselineFolder = (*args)[++i];
            request->baselineRun = (*args)[++i];
            continue;
        }
        if (arg != "--check") {
            rest.push_back(arg);
            continue;
        }
        if (i + 1 >= args->size()) {
            *error = "option --check needs a value";
            return false;
        }
        const std::string& text = (*args)[++i];
        Threshold threshold;
        std::string why;
        // A malformed threshold is refused here, but whether a relative one has a baseline can't
        // be decided yet, since --baseline may follow later on the command line.
        if (!ParseThreshold(text, &threshold, &why)) {
            *error = "--check \"" + ExcerptOf(text) + "\": " + why;
            return false;
        }
        request->thresholds.push_back(threshold);
    }
    *args = rest;
    return true;
}

// Run names become parts of file paths, so they must pass the same rule as in kivo loadgen. The
// caller passes what to name the offending argument in the message, as RUN and RUN2 share this
// check.
bool CheckRunName(const std::string& what, const std::string& run, std::string* error) {
    if (IsPlainRunName(run)) return true;
    *error = what + " \"" + ExcerptOf(run) + "\": a run name names files in LOGFOLDER and " +
             kRunNameRule;
    return false;
}

// Fills the request and checks the options against each other. Those cross-checks come after all
// options are collected, so the order in which the user gives them does not matter. False means
// *error holds the text for a usage error.
bool ParseLoadReportRequest(const CommandContext& context, LoadReportRequest* request,
                            std::string* error) {
    std::vector<std::string> args = context.args;
    if (!TakeRepeatedOptions(&args, request, error)) return false;
    Arguments arguments;
    if (!ParseArguments(args, {{"--out", true}, {"--tolerance", true}}, &arguments, error)) {
        return false;
    }
    if (arguments.positional.size() != 2) {
        *error = "expected LOGFOLDER and RUN";
        return false;
    }
    request->folder = arguments.positional[0];
    request->run = arguments.positional[1];
    if (!CheckRunName("RUN", request->run, error)) return false;
    if (!request->baselineFolder.empty() || !request->baselineRun.empty()) {
        if (!CheckRunName("--baseline RUN2", request->baselineRun, error)) return false;
    }
    // From here on the baseline run's name alone tells whether there is a baseline; RunLoadReport
    // uses the same test.
    const bool hasBaseline = !request->baselineRun.empty();
    if (arguments.Has("--tolerance")) {
        if (!hasBaseline) {
            *error = "--tolerance is the regression mark of --baseline, which is not given";
            return false;
        }
        if (!ParsePerCent(arguments.Value("--tolerance"), &request->toleranceMilli)) {
            *error = "--tolerance \"" + ExcerptOf(arguments.Value("--tolerance")) +
                     "\": expected a per cent such as 10 or 2.5%";
            return false;
        }
    }
    // A relative limit such as +10% has nothing to be measured against without a baseline, so it
    // counts as a wrong command line and not as a failed threshold.
    for (const Threshold& threshold : request->thresholds) {
        if (threshold.relative && !hasBaseline) {
            *error = "--check \"" + ExcerptOf(threshold.text) +
                     "\": a change in per cent needs --baseline LOGFOLDER2 RUN2 to compare with";
            return false;
        }
    }
    request->out = arguments.Value("--out");
    if (arguments.Has("--out") && request->out.empty()) {
        *error = "--out needs a file name";
        return false;
    }
    return true;
}

// The report never takes the place of a file it reports on.
bool CheckOutIsNoRunFile(const std::string& out, const std::string& folder,
                         const std::vector<std::string>& runs, std::string* error) {
    for (const std::string& run : runs) {
        for (const char* extension : {".CSV", ".LOG"}) {
            std::error_code failure;
            // Compares the files themselves and not the spelling of their paths, so a link or a
            // detour through another folder is recognised too. If the comparison fails, for
            // example because the output does not exist yet, this overload returns false instead
            // of throwing, and the output is accepted.
            if (std::filesystem::equivalent(out, RunFilePath(folder, run, extension), failure)) {
                *error =
                    "--out " + out + " is the run's own " + run + extension + "; name another file";
                return false;
            }
        }
    }
    return true;
}

// A load: its runs (one, or the users of --users) and the figures the report is about (the run, or
// the sum of the users' runs).
struct Load {
    // Holds a single entry for a plain run and one per user otherwise; code below uses a size
    // above 1 as the sign that whole is a sum.
    std::vector<RunFigures> runs;
    RunFigures whole;
};

// Finds the runs that belong to the name, reads each and sets the figures for the whole. On false
// the error has already been reported and *failure holds the exit status to return; on true
// *failure is untouched. Inputs that could not be read are gathered in *skipped and do not fail
// the load.
bool ReadLoad(const Command& self, const std::string& folder, const std::string& run,
              const std::string& what, Load* load, SkippedInputs* skipped, int* failure) {
    // The error_code overload keeps a missing or unreadable folder from throwing; it simply counts
    // as no folder.
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        *failure = ReportFailure(self, what + " " + folder + ": no such folder");
        return false;
    }
    const std::vector<std::string> names = FindRuns(folder, run);
    if (names.empty()) {
        *failure =
            ReportFailure(self, "no run " + run + " in " + folder + " (neither " + run +
                                    ".CSV nor " + run + ".LOG, nor " + run + "-1.CSV or .LOG)");
        return false;
    }
    for (const std::string& name : names)
        load->runs.push_back(ReadRunFigures(folder, name, skipped));
    // One run is copied as it stands and keeps its own name. Several are added up under a name
    // that says so: three users of "night" give "night (the sum of 3 runs)".
    load->whole =
        load->runs.size() == 1
            ? load->runs.front()
            : SumRunFigures(run + " (the sum of " + std::to_string(load->runs.size()) + " runs)",
                            load->runs);
    return true;
}

// Gives the names of the runs actually read, so that with several users the --out check covers
// each user's files and not just the name typed on the command line.
std::vector<std::string> RunNames(const Load& load) {
    std::vector<std::string> names;
    for (const RunFigures& run : load.runs) names.push_back(run.name);
    return names;
}

int RunLoadReport(const Command& self, const CommandContext& context) {
    LoadReportRequest request;
    std::string error;
    if (!ParseLoadReportRequest(context, &request, &error)) return ReportUsageError(self, error);

    // Where the HTML report goes is checked before anything is read.
    OutputTarget out;
    // Planning only settles where the output goes; the writing happens near the end with the same
    // target. A bad --out thus costs no reading time and counts as a usage error.
    if (!request.out.empty() && !PlanOutputFile(request.out, nullptr, &out, &error)) {
        return ReportUsageError(self, "--out " + request.out + ": " + error);
    }
    SkippedInputs skipped;
    Load load;
    int failure = kExitFailure;
    if (!ReadLoad(self, request.folder, request.run, "LOGFOLDER", &load, &skipped, &failure)) {
        return failure;
    }
    // Has to wait until the load is read, because only then is it known which runs the name stands
    // for.
    if (!request.out.empty() &&
        !CheckOutIsNoRunFile(request.out, request.folder, RunNames(load), &error)) {
        return ReportUsageError(self, error);
    }
    const bool hasBaseline = !request.baselineRun.empty();
    Load baseline;
    if (hasBaseline) {
        // The baseline gets a list of its own so that just its entries receive the "baseline "
        // prefix before both lists are joined; otherwise equal file names from the two folders
        // could not be told apart.
        SkippedInputs baselineSkipped;
        if (!ReadLoad(self, request.baselineFolder, request.baselineRun, "--baseline LOGFOLDER2",
                      &baseline, &baselineSkipped, &failure)) {
            return failure;
        }
        baseline.whole.name = "baseline " + baseline.whole.name;
        for (SkippedInput& item : baselineSkipped) item.file = "baseline " + item.file;
        skipped.insert(skipped.end(), baselineSkipped.begin(), baselineSkipped.end());
    }
    // Null stands for no baseline, both for the thresholds and for the HTML page. It points into
    // the local baseline, which lives until the function returns.
    const RunFigures* baselineFigures = hasBaseline ? &baseline.whole : nullptr;

    // Several users: their sum first, which is what thresholds and a baseline are held
    // against, then each user.
    if (load.runs.size() > 1) {
        PrintRunSummary(std::cout, load.whole);
        std::cout << '\n';
    }
    for (const RunFigures& run : load.runs) {
        PrintRunSummary(std::cout, run);
        std::cout << '\n';
    }
    if (hasBaseline) {
        PrintBaselineComparison(std::cout, load.whole, baseline.whole, request.toleranceMilli);
        std::cout << '\n';
    }
    PrintSkippedInputs(std::cout, skipped);

    std::vector<CheckedThreshold> checked;
    bool passed = true;
    for (const Threshold& threshold : request.thresholds) {
        // Every threshold is evaluated, even after one has failed, so the user sees all results at
        // once. The same list feeds the HTML page and the lines printed at the end.
        checked.push_back(
            {threshold.text, EvaluateThreshold(threshold, load.whole, baselineFigures)});
        passed = passed && checked.back().outcome.passed;
    }
    if (!request.out.empty()) {
        HtmlReport report;
        report.title = "Load run " + request.run;
        // The report borrows load, the users' runs, the baseline and the skipped list by pointer.
        // None of them may change or go away before RenderHtmlReport has run.
        report.load = &load.whole;
        // With a single run the users stay empty, since whole is already a copy of that run and it
        // would appear twice.
        if (load.runs.size() > 1) {
            for (const RunFigures& run : load.runs) report.users.push_back(&run);
        }
        report.baseline = baselineFigures;
        report.toleranceMilli = request.toleranceMilli;
        report.thresholds = checked;
        report.skipped = &skipped;
        // The chart library is read first, so if that fails the output is neither rendered nor
        // written. Either failure ends the command before the threshold lines are printed.
        if (!ReadChartLibrary(&report.chartLibrary, &error) ||
            !WriteOutputFile(out, RenderHtmlReport(report), &error)) {
            return ReportFailure(self, error);
        }
        std::cout << "HTML report: " << request.out << '\n';
    }
    // Printed after everything else, so the verdicts stand at the end of the output.
    for (const CheckedThreshold& check : checked) {
        std::cout << (check.outcome.passed ? "passed: " : "FAILED: ") << check.text << " ("
                  << check.outcome.measured << ")\n";
    }
    // Only thresholds decide the status here: without any, passed stays true, and a regression
    // against the baseline changes nothing.
    return passed ? kExitOk : kExitFailure;
}

}  // namespace

// extern gives this const object external linkage, which it would otherwise lack at namespace
// scope.
extern const Command kLoadReportCommand = {
    "loadreport",
    "loadreport LOGFOLDER RUN [--out FILE.html] [--check THRESHOLD]... "
    "[--baseline LOGFOLDER2 RUN2 [--tolerance PCT]]",
    "Report a load run: per kind its count, failures, conflicts, rate and times.",
    "Reads RUN.LOG (the run log) and RUN.CSV (the statistics file) in LOGFOLDER. Without\n"
    "them, the runs RUN-1, RUN-2, ... (of kivo loadgen --users) are reported one by one and\n"
    "added up.\n"
    "Per kind of operation (and for all together) it prints, from every line of the run log:\n"
    "the operations done, failed and refused by another user's lock, the operations per\n"
    "second over the run's load clock, and the min, mean, p50, p90, p95, p99 and max time.\n"
    "Without a run log it prints the averages of the statistics file's intervals. Percentiles\n"
    "are nearest-rank: the time at rank ceil(p/100 x n) in ascending order, always a time\n"
    "that an operation took (so p99 of fewer than 100 times is the maximum).\n"
    "Lines and rows that cannot be read (foreign, cut, still being written) are skipped and\n"
    "listed at the end with their file and line.\n"
    "  --out FILE.html    also write one HTML page: the thresholds' results, the run (or the\n"
    "                     sum of the users, then each user folded) and charts over the load\n"
    "                     clock per reporting interval: operations per second, p50/p95/p99,\n"
    "                     failures and lock conflicts, active users, each kind's distribution\n"
    "                     and the utilizations. It opens offline (Debian's libjs-chart.js is\n"
    "                     copied into it). Only this file is written: a file is replaced\n"
    "                     whole, a link's target is written, a device is written in place.\n"
    "  --check THRESHOLD  pass/fail for CI jobs, on the run (the sum of several), any number\n"
    "                     of times: [KIND.]FIGURE OP LIMIT, e.g. \"add-definition.p95<1.5s\",\n"
    "                     \"all.rate>2/s\", \"failures==0\", \"diagram-open.conflicts<5\",\n"
    "                     \"lock-utilization<20%\", \"add-definition.p95<+10%\".\n"
    "      KIND      a kind of the table or all (any case; all when left out)\n"
    "      FIGURE    count failures conflicts rate min mean max pN (p50 p95 p99.9), or\n"
    "                RESOURCE-utilization with RESOURCE operation io lock or wait\n"
    "      OP        < <= > >= ==\n"
    "      LIMIT     a time in s or ms (a bare number is seconds), a rate in /s or /min (a\n"
    "                bare number is /s), a whole count, a utilization in %, or a signed\n"
    "                change in per cent against --baseline (+10%, -5%)\n"
    "      Each prints \"passed:\" or \"FAILED:\" with what was measured, in the limit's unit;\n"
    "      a figure the files do not give (a kind without operations) fails.\n"
    "  --baseline LOGFOLDER2 RUN2  set each kind's figures beside those of an earlier run (or\n"
    "                     runs) with the change in per cent; a time, failures or conflicts\n"
    "                     that grew or a rate that fell by more than --tolerance (default\n"
    "                     10%) is marked with !. The marks do not change the exit status.\n"
    "Exit status: 0 reported and every threshold passed; 1 a threshold failed, no such\n"
    "folder or run, or the HTML file could not be written; 64 wrong command line (a\n"
    "malformed threshold, a change without --baseline, or an --out that is a folder, in no\n"
    "folder, a block device, a link to nothing or one of the run's own files, among them).\n",
    RunLoadReport,
};

}  // namespace kivocli
