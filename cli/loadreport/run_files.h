// Where a run's files lie: the run name is outside text and is checked before it becomes part
// of a path; a name without files of its own is looked for as the runs NAME-1, NAME-2, ...
// that `kivo loadgen --users` starts.
#pragma once

#include <string>
#include <vector>

// IsPlainRunName: the one rule for run names, the module's as well.
#include "frame/kivoverify.h"

namespace kivocli::loadreport {

// The runs to report: {name} when NAME.CSV or NAME.LOG is in the folder, else NAME-1, NAME-2,
// ... as long as they follow one another; empty when there are none.
std::vector<std::string> FindRuns(const std::string& folder, const std::string& name);

std::string RunFilePath(const std::string& folder, const std::string& run, const char* extension);

}  // namespace kivocli::loadreport
