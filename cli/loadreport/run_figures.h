// What the report shows of one run, or of several runs added up: the settings and totals
// lines, every operation time by kind, the statistics rows, and the figures derived from them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/loadreport/latency_summary.h"
#include "cli/loadreport/operation_kinds.h"
#include "cli/loadreport/run_log_reader.h"
#include "cli/loadreport/skipped_input.h"
#include "cli/loadreport/statistics_reader.h"

namespace kivocli::loadreport {

struct RunFigures {
    std::string name;
    bool hasLog = false;         // every operation time is known (a run log was read)
    bool hasStatistics = false;  // a statistics file was read
    RunLog log;
    StatisticsFile statistics;
    // Of a sum of several runs: per reporting interval the number of runs that were running.
    std::vector<std::uint32_t> activeUsers;
};

// Reads NAME.LOG and NAME.CSV of the folder (each when it is there); what is missing or
// skipped is added to skipped.
RunFigures ReadRunFigures(const std::string& folder, const std::string& run,
                          SkippedInputs* skipped);

// Several runs taken as one load: the operation lines together, each in its reporting interval of
// its own run's load clock (every run's clock starts at its own start), the statistics rows added
// up interval by interval, the totals added up over the longest run's duration.
RunFigures SumRunFigures(const std::string& name, const std::vector<RunFigures>& runs);

// The seconds of the load clock the run served: from its totals, else from its last statistics row,
// else from its reporting lines; 0 when none of them is there.
std::uint32_t LoadSeconds(const RunFigures& run);

// The reporting intervals the run log's lines fall in: those that ended, and the one that the run
// was in when it stopped; 0 without a reporting interval.
std::uint32_t IntervalCount(const RunFigures& run);

// A kind's count and mean from the statistics rows (used when there is no run log); empty for
// FK propagation, which the statistics file does not show.
struct IntervalAverage {
    std::uint32_t count = 0;
    std::uint32_t meanMs = 0;
};
std::optional<IntervalAverage> AverageFromStatistics(const RunFigures& run, OperationKind kind);

// The run's utilizations in thousandths of a percent: from the totals of the run log when the
// run ended, else from the statistics rows; empty when neither is there.
struct Utilizations {
    std::uint32_t operation = 0;
    std::uint32_t io = 0;
    std::uint32_t lock = 0;
    std::uint32_t wait = 0;
    bool fromTotals = false;
};
std::optional<Utilizations> WholeRunUtilizations(const RunFigures& run);

}  // namespace kivocli::loadreport
