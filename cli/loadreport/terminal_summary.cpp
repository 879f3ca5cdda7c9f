#include "cli/loadreport/terminal_summary.h"

#include <array>
#include <cstdio>
#include <string>

#include "cli/loadreport/figure_text.h"
#include "cli/loadreport/kind_figures.h"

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

// kind, count, failures, conflicts, ops/s, then min mean p50 p90 p95 p99 max.
std::string FigureRow(const std::string& kind, const std::array<std::string, 11>& cells) {
    std::string row = "  ";
    char cell[64];
    std::snprintf(cell, sizeof cell, "%-18s", kind.c_str());
    row += cell;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        std::snprintf(cell, sizeof cell, i < 3 ? " %7s" : " %8s", cells[i].c_str());
        row += cell;
    }
    return row;
}

void PrintFigureTable(std::ostream& out, const RunFigures& run) {
    const std::uint32_t seconds = LoadSeconds(run);
    out << "Operations from every line of the run log; times in seconds, ops/s over "
        << (seconds > 0 ? ClockText(seconds) + " of the load clock" : "an unknown load clock")
        << ":\n"
        << FigureRow("kind", {"count", "failed", "locked", "ops/s", "min", "mean", "p50", "p90",
                              "p95", "p99", "max"})
        << '\n';
    const RunKindFigures figures = FigureKinds(run);
    for (std::size_t selector = 0; selector < kKindSelectorCount; ++selector) {
        const KindFigures& f = figures[selector];
        const LatencySummary& s = f.latency;
        std::array<std::string, 11> cells = {
            std::to_string(s.count), std::to_string(f.failures), std::to_string(f.conflicts),
            f.rateKnown ? RateText(f.rateMilli) : "-"};
        const std::uint32_t times[] = {s.minMs, s.meanMs, s.p50Ms, s.p90Ms,
                                       s.p95Ms, s.p99Ms, s.maxMs};
        for (std::size_t i = 0; i < 7; ++i) cells[4 + i] = s.count == 0 ? "-" : SecondsText(times[i]);
        out << FigureRow(KindSelectorId(selector), cells) << '\n';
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
        PrintFigureTable(out, run);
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
