// The report on the terminal: per run the settings, the totals and the times per operation
// kind, then (for several runs) their sum, then what was skipped.
#pragma once

#include <ostream>
#include <vector>

#include "cli/loadreport/run_figures.h"
#include "cli/loadreport/skipped_input.h"

namespace kivocli::loadreport {

void PrintRunSummary(std::ostream& out, const RunFigures& run);
void PrintSkippedInputs(std::ostream& out, const SkippedInputs& skipped);

}  // namespace kivocli::loadreport
