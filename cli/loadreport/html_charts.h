// The charts of one run (or sum of runs) for the HTML report, as data for the drawing code of the
// page: over the run's load clock per reporting interval the operations per second and the
// p50/p95/p99 times of each kind, the failures and lock conflicts, the active users of a sum; the
// distribution of each kind's times; the utilizations of the statistics file's logging intervals.
// Every chart names its axes with their units.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "cli/loadreport/run_figures.h"

namespace kivocli::loadreport {

// An array of charts, each {id, type, title, xTitle, yTitle, labels, datasets: [{label, data}]};
// the ids begin with idPrefix.
nlohmann::json RunCharts(const RunFigures& run, const std::string& idPrefix);

}  // namespace kivocli::loadreport
