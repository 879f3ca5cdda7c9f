// The self-contained HTML report: per run (and their sum) the settings, the totals, the table
// of operation times and charts over the run's time, drawn by the charting library carried
// in the page. The page marks each chart that drew data (data-drawn="yes") and the body with
// the number of such charts (data-charts-drawn), so that a browser can tell it worked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/loadreport/run_figures.h"
#include "cli/loadreport/skipped_input.h"
#include "cli/loadreport/threshold.h"

namespace kivocli::loadreport {

struct HtmlReport {
    std::string title;
    const RunFigures* load = nullptr;      // the run, or the sum of the users' runs
    std::vector<const RunFigures*> users;  // each user's run when there are several
    const RunFigures* baseline = nullptr;  // what the load is compared with; null: nothing
    std::int64_t toleranceMilli = 0;       // past which a change is marked a regression
    std::vector<CheckedThreshold> thresholds;
    const SkippedInputs* skipped = nullptr;
    std::string chartLibrary;  // the library's code
};

std::string RenderHtmlReport(const HtmlReport& report);

}  // namespace kivocli::loadreport
