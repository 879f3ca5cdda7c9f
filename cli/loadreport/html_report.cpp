/*
 * Builds the whole HTML page as one string: the append functions add sections to a shared buffer
 * while the chart descriptions of each run gather in one JSON array. RenderHtmlReport puts the
 * thresholds first, then the load, each user's run in a collapsed block, and the skipped inputs.
 * The page ends with three scripts whose order matters: the chart library, the gathered
 * descriptions as JSON, and the drawing code that needs both. A canvas and its description are
 * tied only by their id, so both come from the same RunCharts result. Log lines, run names and
 * threshold texts pass through EscapeHtml on their way in.
 */
#include "cli/loadreport/html_report.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "cli/loadreport/baseline_comparison.h"
#include "cli/loadreport/figure_text.h"
#include "cli/loadreport/html_charts.h"
#include "cli/loadreport/html_text.h"
#include "cli/loadreport/kind_figures.h"
#include "cli/loadreport/statistics_reader.h"

namespace kivocli::loadreport {
namespace {

using nlohmann::json;

// The append functions write these class names by hand (lines, first, regression, passed, failed),
// so a name changed here must change there too. Left alignment goes by position, so the name
// column has to stay first in each table.
const char* kStyle =
    "body{font-family:sans-serif;margin:2em;color:#222}"
    "table{border-collapse:collapse}td,th{padding:2px 10px;text-align:right}"
    "th{border-bottom:1px solid #888}td:first-child,th:first-child{text-align:left}"
    "ul.lines{font-family:monospace;list-style:none;padding-left:1em}"
    "section{margin-bottom:3em}canvas{margin:1em 0;border:1px solid #ddd}"
    "details{margin:1em 0}summary{cursor:pointer;font-weight:bold}"
    ".failed,.regression{color:#b00;font-weight:bold}.passed{color:#070}"
    "tr.first td{border-top:1px solid #ccc}";

// Draws every chart described in the page's data and marks what it drew: a chart counts as
// drawn when a point of its data is painted on its canvas.
const char* kDrawingCode = R"JS(
(function () {
  const palette = ['#1f77b4', '#ff7f0e', '#2ca02c', '#d62728', '#9467bd', '#8c564b',
                   '#e377c2', '#7f7f7f', '#bcbd22', '#17becf'];
  const report = JSON.parse(document.getElementById('report-data').textContent);
  let drawn = 0;
  for (const figure of report.charts) {
    const canvas = document.getElementById(figure.id);
    const chart = new Chart(canvas, {
      type: figure.type,
      data: {
        labels: figure.labels,
        datasets: figure.datasets.map((d, i) => ({
          label: d.label, data: d.data, borderColor: palette[i % palette.length],
          backgroundColor: palette[i % palette.length], pointRadius: 3 + i % 3, borderWidth: 2,
          pointStyle: ['circle', 'rect', 'triangle'][i % 3],
          spanGaps: false })),
      },
      options: {
        animation: false, responsive: false,
        plugins: { title: { display: true, text: figure.title } },
        scales: { x: { title: { display: true, text: figure.xTitle } },
                  y: { beginAtZero: true, title: { display: true, text: figure.yTitle } } },
      },
    });
    // A chart counts as drawn when a point (or bar) of its data is painted on its canvas; the
    // canvas is read back once.
    const scale = window.devicePixelRatio || 1;
    const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    let painted = 0;
    chart.data.datasets.forEach((dataset, index) => {
      for (const point of chart.getDatasetMeta(index).data) {
        if (point.skip || !Number.isFinite(point.x) || !Number.isFinite(point.y)) continue;
        const y = Number.isFinite(point.base) ? (point.y + point.base) / 2 : point.y;
        const px = Math.round(point.x * scale), py = Math.round(y * scale);
        if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
        if (image.data[(py * image.width + px) * 4 + 3] > 0) painted++;
      }
    });
    canvas.dataset.drawn = painted > 0 ? 'yes' : 'no';
    if (painted > 0) drawn++;
  }
  document.body.dataset.charts = report.charts.length;
  document.body.dataset.chartsDrawn = drawn;
})();
)JS";

// Adds nothing for an empty list, so a run without such lines gets no bare heading. The title goes
// in as it stands and must be fixed text; the lines come from the log and are escaped.
void AppendLines(std::string* page, const char* title, const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    *page += "<h3>" + std::string(title) + "</h3><ul class=\"lines\">";
    for (const std::string& line : lines) *page += "<li>" + EscapeHtml(line) + "</li>";
    *page += "</ul>";
}

// Writes one of two tables. With a run log each selector gets a row of the full figures; without
// one only a count and a mean per kind can be had, from the statistics file.
void AppendTimesTable(std::string* page, const RunFigures& run) {
    if (!run.hasLog) {
        *page +=
            "<h3>Operation times (s), averaged over the statistics file's intervals</h3>"
            "<p>There is no run log, so there are no percentiles.</p>"
            "<table><tr><th>kind</th><th>count</th><th>mean</th></tr>";
        for (const OperationKindName& name : OperationKinds()) {
            // A kind can lack an average altogether, which shows as - in both cells, or have a
            // count of 0, which shows the 0 but - for the mean, as there is nothing to average.
            const auto average = AverageFromStatistics(run, name.kind);
            *page += std::string("<tr><td>") + name.id + "</td>";
            if (!average) {
                *page += "<td>-</td><td>-</td></tr>";
            } else {
                *page += "<td>" + std::to_string(average->count) + "</td><td>" +
                         (average->count == 0 ? "-" : SecondsText(average->meanMs)) + "</td></tr>";
            }
        }
        *page += "</table>";
        return;
    }
    // 0 stands for an unknown load clock. FigureKinds tests the same value, so this paragraph says
    // "unknown" exactly when the ops/s cells show -.
    const std::uint32_t seconds = LoadSeconds(run);
    *page +=
        "<h3>Operations from every line of the run log</h3><p>Times in seconds; ops/s over " +
        (seconds > 0 ? ClockText(seconds) + " (m:ss) of the load clock" : "an unknown load clock") +
        ".</p><table><tr><th>kind</th>";
    for (const char* name : FigureColumnNames()) *page += std::string("<th>") + name + "</th>";
    *page += "</tr>";
    // Computed once before the loop, since it gathers and sorts the times of every selector. The
    // selector then both indexes the result and names the row.
    const RunKindFigures figures = FigureKinds(run);
    for (std::size_t selector = 0; selector < kKindSelectorCount; ++selector) {
        *page += std::string("<tr><td>") + KindSelectorId(selector) + "</td>";
        for (const std::string& cell : FigureCells(figures[selector])) {
            *page += "<td>" + cell + "</td>";
        }
        *page += "</tr>";
    }
    *page += "</table>";
}

// Writes three rows per kind: this run, the baseline and the change. All are filled by position
// under the same headings, so CompareWithBaseline has to keep the column order of
// FigureColumnNames. The tolerance is in thousandths of a per cent, which lets SecondsText, made
// for thousandths of a second, print it: 30000 gives 30%.
void AppendBaselineTable(std::string* page, const RunFigures& run, const RunFigures& baseline,
                         std::int64_t toleranceMilli) {
    *page += "<h3>Against the " + EscapeHtml(baseline.name) +
             "</h3><p>Each kind: its figures, the baseline's, and the change in per cent; a "
             "regression past " +
             SecondsText(static_cast<std::uint32_t>(toleranceMilli)) +
             "% (a time or a count of failures or conflicts that grew, a rate that fell) is marked "
             "<span class=\"regression\">!</span>.</p><table><tr><th>kind</th><th></th>";
    for (const char* name : FigureColumnNames()) *page += std::string("<th>") + name + "</th>";
    *page += "</tr>";
    const RunKindFigures now = FigureKinds(run);
    const RunKindFigures before = FigureKinds(baseline);
    const auto changes = CompareWithBaseline(run, baseline, toleranceMilli);
    for (std::size_t selector = 0; selector < kKindSelectorCount; ++selector) {
        // The kind is named only in the first of its three rows; the border of the class "first"
        // sets the group off from the one above.
        const std::string kind = KindSelectorId(selector);
        *page += "<tr class=\"first\"><td>" + kind + "</td><td>this run</td>";
        for (const std::string& cell : FigureCells(now[selector])) *page += "<td>" + cell + "</td>";
        *page += "</tr><tr><td></td><td>baseline</td>";
        for (const std::string& cell : FigureCells(before[selector])) {
            *page += "<td>" + cell + "</td>";
        }
        *page += "</tr><tr><td></td><td>change</td>";
        // The tolerance was already applied in CompareWithBaseline; here the flag only picks the
        // class of the cell.
        for (const FigureChange& change : changes[selector]) {
            *page += std::string(change.regression ? "<td class=\"regression\">" : "<td>") +
                     ChangeText(change) + "</td>";
        }
        *page += "</tr>";
    }
    *page += "</table>";
}

// One run's (or the sum's) figures and the canvases of its charts.
void AppendRun(std::string* page, const RunFigures& run, const HtmlReport& report,
               const std::string& idPrefix, json* charts) {
    AppendLines(page, "Settings", run.log.settingsLines);
    AppendLines(page, "Totals", run.log.totalsLines);
    // The paragraph is left out when there are no utilizations. It names its source, because the
    // figures can come from the run's totals or from the statistics file's rows.
    if (const auto u = WholeRunUtilizations(run)) {
        *page += "<p>Utilization over the load clock of the " +
                 std::string(u->fromTotals ? "run's totals" : "statistics file's rows") +
                 ": operation " + PercentText(u->operation) + ", I/O " + PercentText(u->io) +
                 ", lock " + PercentText(u->lock) + ", wait " + PercentText(u->wait) + "</p>";
    }
    AppendTimesTable(page, run);
    // Compares addresses, not contents: only the very object that report.load points to gets the
    // baseline table. A copy of the load passed as run would go without it, as the separate user
    // runs do.
    if (report.baseline != nullptr && &run == report.load) {
        AppendBaselineTable(page, run, *report.baseline, report.toleranceMilli);
    }
    // Each chart goes two ways: its id onto a canvas here, and the whole description into the
    // page's array. Without the canvas the drawing code would stop at a missing element; without
    // the description the canvas would stay blank. The canvas has a fixed size because the charts
    // are drawn with responsive off, also those inside closed details blocks.
    const json runCharts = RunCharts(run, idPrefix);
    *page += "<h3>Over the run's load clock</h3>";
    for (const json& chart : runCharts) {
        *page += "<div><canvas id=\"" + chart["id"].get<std::string>() +
                 "\" width=\"960\" height=\"320\"></canvas></div>";
        charts->push_back(chart);
    }
}

// Writes the section only when thresholds were given, so a page without them does not claim that
// all passed.
void AppendThresholds(std::string* page, const std::vector<CheckedThreshold>& thresholds) {
    if (thresholds.empty()) return;
    std::size_t failed = 0;
    // Counts the failures first, because the heading precedes the rows: with 3 thresholds of which
    // 1 failed it reads "1 of 3 failed", with no failure "all passed".
    for (const CheckedThreshold& check : thresholds) failed += check.outcome.passed ? 0 : 1;
    *page += "<section id=\"thresholds\"><h2>Thresholds: " +
             (failed == 0 ? std::string("all passed")
                          : std::to_string(failed) + " of " + std::to_string(thresholds.size()) +
                                " failed") +
             "</h2><table><tr><th>threshold</th><th>result</th><th>measured</th></tr>";
    for (const CheckedThreshold& check : thresholds) {
        *page +=
            "<tr><td>" + EscapeHtml(check.text) + "</td>" +
            (check.outcome.passed ? "<td class=\"passed\">passed" : "<td class=\"failed\">FAILED") +
            "</td><td>" + EscapeHtml(check.outcome.measured) + "</td></tr>";
    }
    *page += "</table></section>";
}

void AppendSkipped(std::string* page, const SkippedInputs& skipped) {
    if (skipped.empty()) return;
    *page += "<section><h2>Skipped</h2><ul class=\"lines\">";
    for (const SkippedInput& item : skipped) {
        std::string where = item.file;
        if (item.line != 0) where += " line " + std::to_string(item.line);
        *page += "<li>" + EscapeHtml(where + ": " + item.reason) + "</li>";
    }
    *page += "</ul></section>";
}

}  // namespace

// The load and each entry of users must be non-null, as they are dereferenced without a test. The
// baseline and the skipped inputs may be null, and their parts are then left out.
std::string RenderHtmlReport(const HtmlReport& report) {
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" +
                       EscapeHtml(report.title) + "</title><style>" + kStyle +
                       "</style></head><body><h1>" + EscapeHtml(report.title) + "</h1>";
    AppendThresholds(&page, report.thresholds);
    // One array serves the whole page: each AppendRun call adds to it, so it can be written out
    // only after the last of them.
    json charts = json::array();
    page += "<section><h2>" + EscapeHtml(report.load->name) + "</h2>";
    AppendRun(&page, *report.load, report, "load", &charts);
    page += "</section>";
    if (!report.users.empty()) {
        page += "<section><h2>Each user</h2>";
        for (std::size_t i = 0; i < report.users.size(); ++i) {
            const RunFigures& user = *report.users[i];
            // Only the entry for all kinds is used, for the summary line that stays visible while
            // the block is closed.
            const RunKindFigures figures = FigureKinds(user);
            page += "<details><summary>" + EscapeHtml(user.name) + ": " +
                    std::to_string(figures[kAllKinds].latency.count) + " operations, " +
                    std::to_string(figures[kAllKinds].failures) + " failed, " +
                    std::to_string(figures[kAllKinds].conflicts) + " lock conflicts</summary>";
            // The prefixes user1, user2 and so on, beside "load" above, keep the canvas ids of the
            // runs apart. With a repeated id the drawing code would find the first canvas again
            // and leave the other blank.
            AppendRun(&page, user, report, "user" + std::to_string(i + 1), &charts);
            page += "</details>";
        }
        page += "</section>";
    }
    if (report.skipped != nullptr) AppendSkipped(&page, *report.skipped);
    // The order from here on is fixed. Scripts run as the parser reaches them, so the library must
    // have defined Chart, and the canvases and the data element must exist, before the drawing
    // code runs.
    page += "<script>" + ScriptText(report.chartLibrary) + "</script>";
    // The nested braces make an object with the single member charts, which the drawing code reads
    // as report.charts. The element's id must match the one it looks up.
    page += "<script type=\"application/json\" id=\"report-data\">" +
            JsonForScript({{"charts", charts}}) + "</script>";
    page += "<script>" + std::string(kDrawingCode) + "</script></body></html>\n";
    return page;
}

}  // namespace kivocli::loadreport
