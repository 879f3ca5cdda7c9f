#include "cli/loadreport/terminal_summary.h"

#include <cstdio>
#include <string>

#include "cli/loadreport/figure_text.h"

namespace kivocli::loadreport {
namespace {

std::string Row(const char* kind, const std::string& count, const std::string& mean,
                const std::string& p50, const std::string& p90, const std::string& p99,
                const std::string& max) {
    char text[160];
    std::snprintf(text, sizeof text, "  %-18s %7s %9s %9s %9s %9s %9s", kind, count.c_str(),
                  mean.c_str(), p50.c_str(), p90.c_str(), p99.c_str(), max.c_str());
    return text;
}

void PrintLatencyTable(std::ostream& out, const RunFigures& run) {
    out << "Operation times in seconds, from every operation line of the run log:\n"
        << Row("kind", "count", "mean", "p50", "p90", "p99", "max") << '\n';
    const auto summaries = SummarizeKinds(run);
    for (const OperationKindName& name : OperationKinds()) {
        const LatencySummary& s = summaries[KindIndex(name.kind)];
        if (s.count == 0) {
            out << Row(name.id, "0", "-", "-", "-", "-", "-") << '\n';
            continue;
        }
        out << Row(name.id, std::to_string(s.count), SecondsText(s.meanMs), SecondsText(s.p50Ms),
                   SecondsText(s.p90Ms), SecondsText(s.p99Ms), SecondsText(s.maxMs))
            << '\n';
    }
}

void PrintIntervalAverages(std::ostream& out, const RunFigures& run) {
    out << "Operation times in seconds, averaged from the statistics file's intervals (there is "
           "no run log, so no percentiles):\n"
        << Row("kind", "count", "mean", "", "", "", "") << '\n';
    for (const OperationKindName& name : OperationKinds()) {
        const auto average = AverageFromStatistics(run, name.kind);
        if (!average) {
            out << Row(name.id, "-", "-", "", "", "", "") << "  (not in the statistics file)\n";
        } else {
            out << Row(name.id, std::to_string(average->count),
                       average->count == 0 ? "-" : SecondsText(average->meanMs), "", "", "", "")
                << '\n';
        }
    }
}

void PrintLines(std::ostream& out, const char* title, const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    out << title << '\n';
    for (const std::string& line : lines) out << "  " << ExcerptOf(line, 300) << '\n';
}

}  // namespace

void PrintRunSummary(std::ostream& out, const RunFigures& run) {
    out << "Run " << run.name << '\n';
    if (!run.hasLog) {
        out << "Settings and totals: only the run log has them, and it is missing (TraceLog "
               "without 4?)\n";
    }
    PrintLines(out, "Settings:", run.log.settingsLines);
    PrintLines(out, "Totals:", run.log.totalsLines);
    if (run.log.totals.failures > 0) out << "Failures: " << run.log.totals.failures << '\n';
    if (const auto utilizations = WholeRunUtilizations(run)) {
        out << "Utilization (" << (utilizations->fromTotals ? "run totals" : "statistics file")
            << "): operation " << PercentText(utilizations->operation) << ", I/O "
            << PercentText(utilizations->io) << ", lock " << PercentText(utilizations->lock)
            << ", wait " << PercentText(utilizations->wait) << '\n';
    }
    out << "Statistics rows: " << run.statistics.rows.size() << '\n';
    if (run.hasLog) {
        PrintLatencyTable(out, run);
    } else {
        PrintIntervalAverages(out, run);
    }
}

void PrintSkippedInputs(std::ostream& out, const SkippedInputs& skipped) {
    if (skipped.empty()) return;
    out << "Skipped:\n";
    for (const SkippedInput& item : skipped) {
        out << "  " << item.file;
        if (item.line != 0) out << " line " << item.line;
        out << ": " << item.reason << '\n';
    }
}

}  // namespace kivocli::loadreport
