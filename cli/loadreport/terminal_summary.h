// The report on the terminal: per run the settings, the totals and the times per operation
// kind, then (for several runs) their sum, then what was skipped.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "cli/loadreport/kind_figures.h"
#include "cli/loadreport/run_figures.h"
#include "cli/loadreport/skipped_input.h"

namespace kivocli::loadreport {

// A row of the kinds' table: the kind left-aligned, then the cells in their columns.
std::string FigureRow(const std::string& kind,
                      const std::array<std::string, kFigureColumnCount>& cells);
std::string FigureHeaderRow(const std::string& first);

void PrintRunSummary(std::ostream& out, const RunFigures& run);
// Each kind's figures (of the kinds that did something in either run) beside the baseline's, and
// the change; regressions past the tolerance are marked with "!".
void PrintBaselineComparison(std::ostream& out, const RunFigures& run, const RunFigures& baseline,
                             std::int64_t toleranceMilli);
void PrintSkippedInputs(std::ostream& out, const SkippedInputs& skipped);

}  // namespace kivocli::loadreport
