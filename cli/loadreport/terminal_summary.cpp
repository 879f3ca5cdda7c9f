/*
 * Formats run figures as plain text tables on the stream it is given. PrintRunSummary has two
 * tables to choose from: with a run log the one that includes percentiles, without it the averages
 * of the statistics intervals. PrintBaselineComparison sets two runs side by side, three rows to a
 * kind, and builds them with the same FigureRow as the summary so that the columns line up. The
 * functions choose, order and lay out the figures and keep no state between calls.
 */
#include "cli/loadreport/terminal_summary.h"

#include <array>
#include <cstdio>
#include <string>

#include "cli/loadreport/baseline_comparison.h"
#include "cli/loadreport/figure_text.h"
#include "cli/loadreport/kind_figures.h"

namespace kivocli::loadreport {
namespace {

// The widths are minimums and add up to 78 characters; longer cells push the rest to the right,
// and snprintf cuts the row after 159. Callers pass "" for columns that have no figure.
std::string Row(const char* kind, const std::string& count, const std::string& mean,
                const std::string& p50, const std::string& p90, const std::string& p99,
                const std::string& max) {
    char text[160];
    std::snprintf(text, sizeof text, "  %-18s %7s %9s %9s %9s %9s %9s", kind, count.c_str(),
                  mean.c_str(), p50.c_str(), p90.c_str(), p99.c_str(), max.c_str());
    return text;
}

}  // namespace

std::string FigureRow(const std::string& kind,
                      const std::array<std::string, kFigureColumnCount>& cells) {
    std::string row = "  ";
    // Each cell is formatted by itself and cut after 63 characters, so the row can grow with
    // kFigureColumnCount without a larger buffer.
    char cell[64];
    std::snprintf(cell, sizeof cell, "%-18s", kind.c_str());
    row += cell;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // The first three columns are 7 wide and the others 8; changing this moves headings and
        // figures together, because FigureHeaderRow passes its names through here as cells.
        std::snprintf(cell, sizeof cell, i < 3 ? " %7s" : " %8s", cells[i].c_str());
        row += cell;
    }
    return row;
}

std::string FigureHeaderRow(const std::string& first) {
    std::array<std::string, kFigureColumnCount> names;
    for (std::size_t i = 0; i < kFigureColumnCount; ++i) names[i] = FigureColumnNames()[i];
    return FigureRow(first, names);
}

namespace {

// Failures and conflicts count as well, so a kind without a single timed operation is still shown
// when something went wrong with it.
bool DidSomething(const KindFigures& figures) {
    return figures.latency.count + figures.failures + figures.conflicts > 0;
}

void PrintFigureTable(std::ostream& out, const RunFigures& run) {
    // 0 means that the length of the load clock is not known, and the heading then says so instead
    // of giving a time.
    const std::uint32_t seconds = LoadSeconds(run);
    out << "Operations from every line of the run log; times in seconds, ops/s over "
        << (seconds > 0 ? ClockText(seconds) + " of the load clock" : "an unknown load clock")
        << ":\n"
        << FigureHeaderRow("kind") << '\n';
    const RunKindFigures figures = FigureKinds(run);
    // Idle kinds are listed here too, unlike in the baseline comparison, which leaves them out.
    for (std::size_t selector = 0; selector < kKindSelectorCount; ++selector) {
        out << FigureRow(KindSelectorId(selector), FigureCells(figures[selector])) << '\n';
    }
}

void PrintIntervalAverages(std::ostream& out, const RunFigures& run) {
    out << "Operation times in seconds, averaged from the statistics file's intervals (there is "
           "no run log, so no percentiles):\n"
        << Row("kind", "count", "mean", "", "", "", "") << '\n';
    for (const OperationKindName& name : OperationKinds()) {
        const auto average = AverageFromStatistics(run, name.kind);
        // No average means that the file has no column for the kind, which gets a note; a count of
        // 0 means that the kind is there but did not occur, so only its mean becomes "-".
        if (!average) {
            out << Row(name.id, "-", "-", "", "", "", "") << "  (not in the statistics file)\n";
        } else {
            out << Row(name.id, std::to_string(average->count),
                       average->count == 0 ? "-" : SecondsText(average->meanMs), "", "", "", "")
                << '\n';
        }
    }
}

// An empty list prints nothing, not even the title. The limit of 300 overrides ExcerptOf's default
// of 60, which would cut longer settings lines.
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
    // The line is left out when there is no source for the utilizations; otherwise it names the
    // source.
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

void PrintBaselineComparison(std::ostream& out, const RunFigures& run, const RunFigures& baseline,
                             std::int64_t toleranceMilli) {
    // The tolerance is in thousandths of a percent, which relate to a percent as milliseconds do
    // to a second, so SecondsText can print it: 5000 reads as five percent. The cast needs a
    // tolerance that is not negative and fits 32 bits.
    out << "Against the " << baseline.name << " (times in seconds; ! marks a regression "
        << "past " << SecondsText(static_cast<std::uint32_t>(toleranceMilli)) << "%):\n"
        << FigureHeaderRow("kind") << '\n';
    const RunKindFigures now = FigureKinds(run);
    const RunKindFigures before = FigureKinds(baseline);
    const auto changes = CompareWithBaseline(run, baseline, toleranceMilli);
    for (std::size_t selector = 0; selector < kKindSelectorCount; ++selector) {
        // A kind is left out only when it was idle in both runs, so one that is new or has
        // vanished still shows.
        if (!DidSomething(now[selector]) && !DidSomething(before[selector])) continue;
        std::array<std::string, kFigureColumnCount> changeCells;
        for (std::size_t i = 0; i < kFigureColumnCount; ++i) {
            changeCells[i] = ChangeText(changes[selector][i]);
        }
        out << FigureRow(KindSelectorId(selector), FigureCells(now[selector])) << '\n'
            << FigureRow("  baseline", FigureCells(before[selector])) << '\n'
            << FigureRow("  change", changeCells) << '\n';
    }
    out << (AnyRegression(changes) ? "Regressions past the tolerance: see the marks (!).\n"
                                   : "No regression past the tolerance.\n");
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
