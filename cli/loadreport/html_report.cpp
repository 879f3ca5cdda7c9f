#include "cli/loadreport/html_report.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "cli/loadreport/figure_text.h"
#include "cli/loadreport/html_text.h"
#include "cli/loadreport/kind_figures.h"
#include "cli/loadreport/statistics_reader.h"

namespace kivocli::loadreport {
namespace {

using nlohmann::json;

const char* kStyle =
    "body{font-family:sans-serif;margin:2em;color:#222}"
    "table{border-collapse:collapse}td,th{padding:2px 10px;text-align:right}"
    "th{border-bottom:1px solid #888}td:first-child,th:first-child{text-align:left}"
    "ul.lines{font-family:monospace;list-style:none;padding-left:1em}"
    "section{margin-bottom:3em}canvas{margin:1em 0;border:1px solid #ddd}";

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
      type: 'line',
      data: {
        labels: figure.labels,
        datasets: figure.datasets.map((d, i) => ({
          label: d.label, data: d.data, borderColor: palette[i % palette.length],
          backgroundColor: palette[i % palette.length], pointRadius: 3, borderWidth: 2,
          spanGaps: false })),
      },
      options: {
        animation: false, responsive: false,
        plugins: { title: { display: true, text: figure.title } },
        scales: { x: { title: { display: true, text: 'load time (m:ss)' } },
                  y: { beginAtZero: true, title: { display: true, text: figure.unit } } },
      },
    });
    const context = canvas.getContext('2d');
    const scale = window.devicePixelRatio || 1;
    let painted = 0;
    chart.data.datasets.forEach((dataset, index) => {
      for (const point of chart.getDatasetMeta(index).data) {
        if (point.skip || !Number.isFinite(point.x) || !Number.isFinite(point.y)) continue;
        const pixel = context.getImageData(Math.round(point.x * scale),
                                           Math.round(point.y * scale), 1, 1).data;
        if (pixel[3] > 0) painted++;
      }
    });
    canvas.dataset.drawn = painted > 0 ? 'yes' : 'no';
    if (painted > 0) drawn++;
  }
  document.body.dataset.charts = report.charts.length;
  document.body.dataset.chartsDrawn = drawn;
})();
)JS";

json Dataset(const std::string& label, json data) {
    return {{"label", label}, {"data", std::move(data)}};
}

// The three charts of one run over its statistics rows.
void AddCharts(const RunFigures& run, const std::string& idPrefix, json* charts) {
    const std::vector<IntervalRow>& rows = run.statistics.rows;
    json labels = json::array();
    for (const IntervalRow& row : rows) labels.push_back(ClockText(row.loadSeconds));

    json operations = json::array();
    json all = json::array();
    for (const IntervalRow& row : rows) all.push_back(row.values[kColumnOperationCount]);
    operations.push_back(Dataset("all (open, close, browser)", all));
    json averages = json::array();
    for (const KindCountColumn& column : kKindCountColumns) {
        json counts = json::array();
        json means = json::array();
        for (const IntervalRow& row : rows) {
            const std::uint32_t count = row.values[column.countColumn];
            counts.push_back(count);
            if (count == 0) {
                means.push_back(nullptr);
            } else {
                means.push_back(row.values[column.countColumn + 1] / count / 1000.0);
            }
        }
        const char* id = OperationKinds()[KindIndex(column.kind)].id;
        operations.push_back(Dataset(id, counts));
        averages.push_back(Dataset(id, means));
    }

    json utilizations = json::array();
    const std::pair<const char*, std::size_t> resources[] = {
        {"operation", kColumnOperationUtilization},
        {"I/O", kColumnIoUtilization},
        {"lock", kColumnLockUtilization},
        {"wait", kColumnWaitUtilization}};
    for (const auto& [label, column] : resources) {
        json values = json::array();
        for (const IntervalRow& row : rows) values.push_back(row.values[column] / 1000.0);
        utilizations.push_back(Dataset(label, values));
    }

    charts->push_back({{"id", idPrefix + "-operations"},
                       {"title", "Operations per interval"},
                       {"unit", "operations"},
                       {"labels", labels},
                       {"datasets", operations}});
    charts->push_back({{"id", idPrefix + "-utilization"},
                       {"title", "Utilization per interval"},
                       {"unit", "%"},
                       {"labels", labels},
                       {"datasets", utilizations}});
    charts->push_back({{"id", idPrefix + "-averages"},
                       {"title", "Average time per kind per interval"},
                       {"unit", "seconds"},
                       {"labels", labels},
                       {"datasets", averages}});
}

void AppendLines(std::string* page, const char* title, const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    *page += "<h3>" + std::string(title) + "</h3><ul class=\"lines\">";
    for (const std::string& line : lines) *page += "<li>" + EscapeHtml(line) + "</li>";
    *page += "</ul>";
}

void AppendTimesTable(std::string* page, const RunFigures& run) {
    if (!run.hasLog) {
        *page +=
            "<h3>Operation times (s), averaged over the statistics file's intervals</h3>"
            "<p>There is no run log, so there are no percentiles.</p>"
            "<table><tr><th>kind</th><th>count</th><th>mean</th></tr>";
        for (const OperationKindName& name : OperationKinds()) {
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
    const std::uint32_t seconds = LoadSeconds(run);
    *page += "<h3>Operations from every line of the run log</h3><p>Times in seconds; ops/s over " +
             (seconds > 0 ? ClockText(seconds) + " (m:ss) of the load clock" : "an unknown load clock") +
             ".</p><table><tr><th>kind</th><th>count</th><th>failed</th><th>lock conflicts</th>"
             "<th>ops/s</th><th>min</th><th>mean</th><th>p50</th><th>p90</th><th>p95</th>"
             "<th>p99</th><th>max</th></tr>";
    const RunKindFigures figures = FigureKinds(run);
    for (std::size_t selector = 0; selector < kKindSelectorCount; ++selector) {
        const KindFigures& f = figures[selector];
        const LatencySummary& s = f.latency;
        *page += std::string("<tr><td>") + KindSelectorId(selector) + "</td><td>" +
                 std::to_string(s.count) + "</td><td>" + std::to_string(f.failures) +
                 "</td><td>" + std::to_string(f.conflicts) + "</td><td>" +
                 (f.rateKnown ? RateText(f.rateMilli) : "-") + "</td>";
        for (const std::uint32_t ms :
             {s.minMs, s.meanMs, s.p50Ms, s.p90Ms, s.p95Ms, s.p99Ms, s.maxMs}) {
            *page += "<td>" + (s.count == 0 ? std::string("-") : SecondsText(ms)) + "</td>";
        }
        *page += "</tr>";
    }
    *page += "</table>";
}

void AppendSection(std::string* page, const RunFigures& run, const std::string& idPrefix) {
    *page += "<section><h2>" + EscapeHtml(run.name) + "</h2>";
    AppendLines(page, "Settings", run.log.settingsLines);
    AppendLines(page, "Totals", run.log.totalsLines);
    if (run.log.totals.failures > 0) {
        *page += "<p>Failures: " + std::to_string(run.log.totals.failures) + "</p>";
    }
    if (const auto u = WholeRunUtilizations(run)) {
        *page += "<p>Utilization (" +
                 std::string(u->fromTotals ? "run totals" : "statistics file") + "): operation " +
                 PercentText(u->operation) + ", I/O " + PercentText(u->io) + ", lock " +
                 PercentText(u->lock) + ", wait " + PercentText(u->wait) + "</p>";
    }
    AppendTimesTable(page, run);
    *page += "<h3>Over the run's time (" + std::to_string(run.statistics.rows.size()) +
             " statistics rows)</h3>";
    for (const char* chart : {"operations", "utilization", "averages"}) {
        *page += "<div><canvas id=\"" + idPrefix + "-" + chart +
                 "\" width=\"960\" height=\"320\"></canvas></div>";
    }
    *page += "</section>";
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

std::string RenderHtmlReport(const HtmlReport& report) {
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" +
                       EscapeHtml(report.title) + "</title><style>" + kStyle +
                       "</style></head><body><h1>" + EscapeHtml(report.title) + "</h1>";
    json charts = json::array();
    for (std::size_t i = 0; i < report.sections.size(); ++i) {
        const std::string idPrefix = "run" + std::to_string(i);
        AppendSection(&page, *report.sections[i], idPrefix);
        AddCharts(*report.sections[i], idPrefix, &charts);
    }
    if (report.skipped != nullptr) AppendSkipped(&page, *report.skipped);
    page += "<script>" + ScriptText(report.chartLibrary) + "</script>";
    page += "<script type=\"application/json\" id=\"report-data\">" +
            JsonForScript({{"charts", charts}}) + "</script>";
    page += "<script>" + std::string(kDrawingCode) + "</script></body></html>\n";
    return page;
}

}  // namespace kivocli::loadreport
