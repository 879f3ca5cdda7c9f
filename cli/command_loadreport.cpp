// kivo loadreport: reports load runs from their run logs and statistics files: the settings,
// the totals, and exact percentiles of every kind of operation.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/loadreport/chart_library.h"
#include "cli/loadreport/html_report.h"
#include "cli/loadreport/run_figures.h"
#include "cli/loadreport/run_files.h"
#include "cli/loadreport/terminal_summary.h"
#include "cli/loadreport/threshold.h"
#include "cli/output_file.h"

namespace kivocli {

namespace {

using namespace kivocli::loadreport;

// What the command line asks for, filled by ParseLoadReportRequest. The thresholds keep the order
// in which they were given, which is also the order of the result lines.
struct LoadReportRequest {
    std::string folder;
    std::string run;
    std::string out;  // the HTML report; empty: none
    std::vector<Threshold> thresholds;
};

// --check may be given any number of times; the other options once.
bool TakeThresholds(std::vector<std::string>* args, std::vector<Threshold>* thresholds,
                    std::string* error) {
    // Collects what is not a --check pair, because ParseArguments refuses an option that comes
    // twice. From LOGS R1 --check "fkprop max < 30s" --out a.html, rest keeps LOGS R1 --out
    // a.html, and the threshold goes to its own list.
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args->size(); ++i) {
        if ((*args)[i] != "--check") {
            rest.push_back((*args)[i]);
            continue;
        }
        if (i + 1 >= args->size()) {
            *error = "option --check needs a value";
            return false;
        }
        // The word after --check is taken as the value whatever it looks like, so a second --check
        // directly behind the first is read as threshold text. Advancing i keeps the value out of
        // rest.
        const std::string& text = (*args)[++i];
        Threshold threshold;
        if (!ParseThreshold(text, &threshold)) {
            *error = "--check \"" + ExcerptOf(text) + "\" is not a threshold; " + ThresholdForms();
            return false;
        }
        thresholds->push_back(threshold);
    }
    *args = rest;
    return true;
}

bool ParseLoadReportRequest(const CommandContext& context, LoadReportRequest* request,
                            std::string* error) {
    // The context is const, so the --check pairs are taken out of a copy.
    std::vector<std::string> args = context.args;
    if (!TakeThresholds(&args, &request->thresholds, error)) return false;
    Arguments arguments;
    if (!ParseArguments(args, {{"--out", true}}, &arguments, error)) return false;
    if (arguments.positional.size() != 2) {
        *error = "expected LOGFOLDER and RUN";
        return false;
    }
    request->folder = arguments.positional[0];
    request->run = arguments.positional[1];
    // The name is joined to the folder to form file paths, so it is checked here, before any path
    // is built from it.
    if (!IsPlainRunName(request->run)) {
        *error = "RUN \"" + ExcerptOf(request->run) +
                 "\": a run name names files in LOGFOLDER and " + kRunNameRule;
        return false;
    }
    request->out = arguments.Value("--out");
    // Value gives an empty string both for a missing option and for an empty value. Has tells them
    // apart, so that --out "" is an error and not a run without a report.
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
            // Compares the files themselves and not their spelling, so a link or a different path
            // to the same file is found too. With the error_code argument a missing file gives
            // false and no exception, which is the usual case for a new report.
            if (std::filesystem::equivalent(out, RunFilePath(folder, run, extension), failure)) {
                *error =
                    "--out " + out + " is the run's own " + run + extension + "; name another file";
                return false;
            }
        }
    }
    return true;
}

bool WriteReportPage(const OutputTarget& out, const std::string& title,
                     const std::vector<RunFigures>& runs, const RunFigures& sum,
                     const SkippedInputs& skipped, std::string* error) {
    HtmlReport report;
    report.title = title;
    // The report stores pointers, so the loop variable must be a reference to the vector's
    // element; a copy would be gone when the page is rendered. The runs, the sum and the skipped
    // inputs belong to the caller and outlive the report.
    for (const RunFigures& run : runs) report.sections.push_back(&run);
    // With a single run the sum would only repeat that run's section.
    if (runs.size() > 1) report.sections.push_back(&sum);
    report.skipped = &skipped;
    // The library is read before the output file is touched, so a missing library leaves an
    // existing report as it was.
    return ReadChartLibrary(&report.chartLibrary, error) &&
           WriteOutputFile(out, RenderHtmlReport(report), error);
}

// Prints a line per threshold; true when all passed.
bool CheckThresholds(const std::vector<Threshold>& thresholds, const RunFigures& run) {
    // There is no early return in the loop, so every threshold gets its line even after one has
    // failed. An empty list passes.
    bool allPassed = true;
    for (const Threshold& threshold : thresholds) {
        const ThresholdOutcome outcome = EvaluateThreshold(threshold, run);
        std::cout << (outcome.passed ? "passed: " : "FAILED: ") << threshold.text << " ("
                  << outcome.measured << ")\n";
        allPassed = allPassed && outcome.passed;
    }
    return allPassed;
}

// Goes from cheap checks to costly work: the command line, the place of the report, the folder and
// the runs, then reading, printing, writing and the thresholds. Mistakes in the command line
// return the usage status; a missing folder or run, a page that cannot be written or a failed
// threshold returns the failure status.
int RunLoadReport(const Command& self, const CommandContext& context) {
    LoadReportRequest request;
    std::string error;
    if (!ParseLoadReportRequest(context, &request, &error)) return ReportUsageError(self, error);

    // Where the HTML report goes is checked before anything is read.
    OutputTarget out;
    if (!request.out.empty() && !PlanOutputFile(request.out, nullptr, &out, &error)) {
        return ReportUsageError(self, "--out " + request.out + ": " + error);
    }
    // The code is not looked at, because is_directory also returns false when the path cannot be
    // examined. The argument keeps it from throwing.
    std::error_code failure;
    if (!std::filesystem::is_directory(request.folder, failure)) {
        return ReportFailure(self, "LOGFOLDER " + request.folder + ": no such folder");
    }
    const std::vector<std::string> names = FindRuns(request.folder, request.run);
    if (names.empty()) {
        return ReportFailure(self, "no run " + request.run + " in " + request.folder +
                                       " (neither " + request.run + ".CSV nor " + request.run +
                                       ".LOG, nor " + request.run + "-1.CSV or .LOG)");
    }
    // This has to wait until the runs are found: for RUN the files may be those of RUN-1, RUN-2
    // and so on, and each of them is compared with the output path.
    if (!request.out.empty() && !CheckOutIsNoRunFile(request.out, request.folder, names, &error)) {
        return ReportUsageError(self, error);
    }
    // One list gathers the unreadable lines of all runs, so that they are printed once, after the
    // summaries.
    SkippedInputs skipped;
    std::vector<RunFigures> runs;
    for (const std::string& name : names)
        runs.push_back(ReadRunFigures(request.folder, name, &skipped));

    for (const RunFigures& run : runs) {
        PrintRunSummary(std::cout, run);
        std::cout << '\n';
    }
    // Computed for a single run as well, because WriteReportPage takes it, but shown and checked
    // only when there are several.
    const RunFigures sum =
        SumRunFigures(request.run + " (the sum of " + std::to_string(runs.size()) + " runs)", runs);
    if (runs.size() > 1) {
        PrintRunSummary(std::cout, sum);
        std::cout << '\n';
    }
    PrintSkippedInputs(std::cout, skipped);
    if (!request.out.empty()) {
        // The summaries are already on the terminal by now, so a page that cannot be written does
        // not lose them. It does end the command before the thresholds are checked.
        if (!WriteReportPage(out, "Load run " + request.run, runs, sum, skipped, &error)) {
            return ReportFailure(self, error);
        }
        std::cout << "HTML report: " << request.out << '\n';
    }
    // front() is valid because an empty list of names has returned above. With several runs the
    // limits apply to the sum: 6 and 5 diagram-open operations in two runs meet "diagram-open
    // count >= 10" with 11, though neither run does alone.
    const bool passed = CheckThresholds(request.thresholds, runs.size() > 1 ? sum : runs.front());
    return passed ? kExitOk : kExitFailure;
}

}  // namespace

// A const object at namespace scope is private to its source file by default; extern lets the
// command list refer to it. The values follow the order of Command's fields.
extern const Command kLoadReportCommand = {
    "loadreport",
    "loadreport LOGFOLDER RUN [--out FILE.html] [--check THRESHOLD]...",
    "Report a load run: settings, totals and the times of every kind of operation.",
    "Reads RUN.LOG (the run log) and RUN.CSV (the statistics file) in LOGFOLDER. Without\n"
    "them, the runs RUN-1, RUN-2, ... (of kivo loadgen --users) are reported one by one and\n"
    "added up.\n"
    "Per kind of operation it prints the count, mean, p50, p90, p99 and maximum time, computed\n"
    "from every operation line of the run log; without a run log, the averages of the\n"
    "statistics file's intervals. Percentiles are nearest-rank: the p-th percentile of n\n"
    "times is the time at rank ceil(p/100 x n) in ascending order, always a time that an\n"
    "operation took (so p99 of fewer than 100 times is the maximum).\n"
    "Lines and rows that cannot be read (foreign, cut, still being written) are skipped and\n"
    "listed at the end with their file and line.\n"
    "  --out FILE.html    also write the report as one HTML page with charts over the run's\n"
    "                     time; it opens offline (the charting library, Debian's\n"
    "                     libjs-chart.js, is copied into it). Only this file is written:\n"
    "                     a file is replaced whole, a symbolic link's target is written, a\n"
    "                     device or pipe (/dev/null) is written in place.\n"
    "  --check THRESHOLD  a pass/fail threshold on the run (on the sum of several runs), for\n"
    "                     CI jobs; may be given more than once:\n"
    "      \"KIND STATISTIC OP LIMIT\"  e.g. \"diagram-open p95 < 1.5s\", \"fkprop max < 30s\",\n"
    "          \"definition-close count >= 10\"; KIND as in the table, STATISTIC count, mean,\n"
    "          max or pN, LIMIT in s or ms (a count has none)\n"
    "      \"RESOURCE-utilization OP LIMIT%\"  RESOURCE operation, io, lock or wait, e.g.\n"
    "          \"lock-utilization < 20%\"\n"
    "      OP is < <= > or >=. Each prints \"passed:\" or \"FAILED:\" with what was measured; a\n"
    "      kind without operations, or a figure the files do not give, fails.\n"
    "Exit status: 0 reported and every threshold passed; 1 a threshold failed, no such\n"
    "folder or run, or the HTML file could not be written; 64 wrong command line (a\n"
    "malformed threshold, or an --out that is a folder, in no folder, a block device, a\n"
    "link to nothing or one of the run's own files, among them).\n",
    RunLoadReport,
};

}  // namespace kivocli
