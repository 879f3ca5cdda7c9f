/*
 * Prints the closing account of a run from its figures: how it ended, a table by kind of
 * operation, the utilization and the files. WriteRunSummary calls the writers in that order, and
 * each reads the same constant figures, so none depends on what another did. LogFolderOf and
 * LoadReportCommand together give the report command at the end; the parent of a --users start
 * builds its team's command with the same function.
 */
#include "cli/loadgen/loadgen_summary.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

#include "cli/loadgen/loadgen_progress.h"
#include "cli/loadreport/figure_text.h"
#include "cli/loadreport/latency_summary.h"
#include "cli/loadreport/operation_kinds.h"
#include "cli/loadreport/skipped_input.h"

namespace kivocli {
namespace {

using loadreport::OperationKinds;
using loadreport::PercentText;
using loadreport::SecondsText;

// WriteKindRows picks entries of the run's array by the report's kind index, so both lists must
// match. The compiler checks only their lengths; the order has to be kept by hand.
static_assert(loadreport::kOperationKindCount == kLoadKindCount,
              "the run's kinds and the report's kinds are the same, in the same order");

// A text field of the figures, which the module fills: read only up to its end.
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
    // A field filled to its last byte has no terminator, so strnlen stops at N and the whole array
    // is taken.
    return std::string(field, strnlen(field, N));
}

std::string Row(const char* kind, const std::string& count, const std::string& failures,
                const std::string& conflicts, const std::string& p50, const std::string& p95,
                const std::string& p99) {
    char text[160];
    std::snprintf(text, sizeof text, "  %-18s %7s %9s %10s %9s %9s %9s", kind, count.c_str(),
                  failures.c_str(), conflicts.c_str(), p50.c_str(), p95.c_str(), p99.c_str());
    std::string row = text;
    // Blank cells at the end, as in the "all" row, would leave trailing spaces. For a row of
    // spaces only, npos + 1 is 0 and everything goes.
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

void WriteKindRows(std::ostream& out, const LoadRunFigures& figures) {
    out << "Operations (times in seconds, nearest-rank percentiles):\n"
        << Row("kind", "count", "failures", "conflicts", "p50", "p95", "p99") << '\n';
    for (const auto& name : OperationKinds()) {
        const LoadKindFigures& kind = figures.kinds[loadreport::KindIndex(name.kind)];
        std::string p50 = "-", p95 = "-", p99 = "-";
        // Without recorded times the percentiles stay "-", which sets them apart from a measured
        // zero; the counts are still printed.
        if (kind.timesCount > 0 && kind.timesMs != nullptr) {
            // The percentiles need ascending times, and the figures are constant, so a copy is
            // sorted.
            std::vector<std::uint32_t> sorted(kind.timesMs, kind.timesMs + kind.timesCount);
            std::sort(sorted.begin(), sorted.end());
            // The percentile is given in thousandths of a percent, so 50000 is 50 %. Of four
            // sorted times, nearest rank takes the second for p50 and the fourth for p95 and p99.
            p50 = SecondsText(loadreport::NearestRankPercentile(sorted, 50000));
            p95 = SecondsText(loadreport::NearestRankPercentile(sorted, 95000));
            p99 = SecondsText(loadreport::NearestRankPercentile(sorted, 99000));
        }
        out << Row(name.id, std::to_string(kind.count), std::to_string(kind.failures),
                   std::to_string(kind.conflicts), p50, p95, p99)
            << '\n';
    }
    const LoadProgress all = ProgressOf(figures);
    out << Row("all", std::to_string(all.operations), std::to_string(all.failures),
               std::to_string(all.conflicts), "", "", "")
        << '\n';
}

// time × 100 ÷ period, in thousandths of a percent as the run's own lines write it.
std::uint32_t Utilization(std::uint64_t timeMs, std::uint64_t periodMs) {
    // periodMs must not be 0; both callers see to that first. 1500 ms over 60000 ms gives 2500,
    // which is 2.5 %.
    const std::uint64_t thousandths = timeMs * 100000 / periodMs;
    // A result beyond 32 bits is held at the largest value instead of wrapping to a small,
    // believable one.
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(thousandths, std::numeric_limits<std::uint32_t>::max()));
}

void WriteUtilization(std::ostream& out, const LoadRunFigures& figures,
                      const RunSummaryContext& context) {
    // A run whose load clock never moved has no period to divide by, so it gets no utilization at
    // all.
    if (figures.clock <= 0) return;
    std::uint64_t timeMs = 0;
    for (const LoadKindFigures& kind : figures.kinds) timeMs += kind.timeMs;
    out << "Utilization: "
        << PercentText(Utilization(timeMs, static_cast<std::uint64_t>(figures.clock) * 1000))
        << " (operation time over " << figures.clock << " load-clock seconds)\n";
    // At speed 1 the second figure is left out; a wall time of 0 would be a division by zero.
    if (context.speed == 1 || context.wallMs == 0) return;
    // Only the printed seconds use this capped value, which is reached after about 49 days; the
    // percentage is worked out from the full 64-bit time.
    const auto wallMs = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(context.wallMs, std::numeric_limits<std::uint32_t>::max()));
    out << "Wall utilization: " << PercentText(Utilization(timeMs, context.wallMs))
        << " (operation time over the " << SecondsText(wallMs)
        << " wall seconds the run took)\n"
        << "  At --speed " << (context.speed == 0 ? "max" : std::to_string(context.speed))
        << " the run's own utilizations, in its log and statistics, are over\n"
           "  load-clock seconds.\n";
}

void WriteFiles(std::ostream& out, const LoadRunFigures& figures,
                const RunSummaryContext& context) {
    const struct {
        const char* title;
        std::string path;
    } files[] = {{"Run log:         ", FieldText(figures.runLogPath)},
                 {"Statistics file: ", FieldText(figures.statisticsPath)},
                 {"Shared log:      ", FieldText(figures.sharedLogPath)}};
    for (const auto& file : files) {
        if (!file.path.empty()) out << file.title << file.path << '\n';
    }
    const std::string folder = LogFolderOf(figures);
    if (!folder.empty()) {
        out << "Report:          " << LoadReportCommand(folder, context.runName) << '\n';
    }
}

// A word as a POSIX shell reads it back: as it is when it holds only characters that no
// shell treats specially, else in single quotes.
std::string ShellWord(const std::string& word) {
    // An empty word is not plain: it becomes '' and so keeps its place as an argument.
    const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
               std::strchr("+,-./:=@_%", c) != nullptr;
    });
    if (plain) return word;
    std::string quoted = "'";
    for (const char c : word) {
        if (c == '\'') {
            // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
            // added and a new one opened: it's becomes 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted.push_back(c);
        }
    }
    return quoted + "'";
}

}  // namespace

std::string HaltReasonOf(const LoadRunFigures& figures) {
    return loadreport::ExcerptOf(FieldText(figures.haltReason), kLoadHaltReasonSize);
}

std::string LogFolderOf(const LoadRunFigures& figures) {
    // The statistics file is written whatever TraceLog says; the other two only with it.
    for (const std::string& path : {FieldText(figures.statisticsPath),
                                   FieldText(figures.runLogPath),
                                   FieldText(figures.sharedLogPath)}) {
        if (path.empty()) continue;
        const std::string folder = std::filesystem::path(path).parent_path().string();
        // A bare file name has no parent path. It becomes ".", because an empty result tells
        // callers that there are no files and drops the report line.
        return folder.empty() ? "." : folder;
    }
    return {};
}

std::string LoadReportCommand(const std::string& folder, const std::string& runName) {
    return "kivo loadreport " + ShellWord(folder) + " " + ShellWord(runName);
}

void WriteRunSummary(std::ostream& out, const LoadRunFigures& figures,
                     const RunSummaryContext& context) {
    const bool halted = figures.phase == kLoadRunHalted;
    // A run halted at 65 seconds with a Duration of 120 reads "halted after 1:05 of load clock
    // (Duration 2:00)", followed by the reason.
    out << "Run " << context.runName << (halted ? " halted" : " ended") << " after "
        << ClockText(figures.clock) << " of load clock ("
        << (figures.duration > 0 ? "Duration " + ClockText(figures.duration) : "no Duration")
        << ")";
    if (halted) out << ": " << HaltReasonOf(figures);
    out << '\n';
    WriteKindRows(out, figures);
    WriteUtilization(out, figures, context);
    WriteFiles(out, figures, context);
}

}  // namespace kivocli
