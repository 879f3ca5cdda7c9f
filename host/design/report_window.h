// The host's report window, which stands in as standard output: each report line is one line
// there. Tests and the command may send the lines elsewhere.
#pragma once

#include <functional>
#include <string>

#include "frame/host/kivo_types.h"

namespace kivohost {

// Where report lines go from now on; an empty function restores standard output.
KIVO_HOST_CPP void SetReportSink(std::function<void(const std::string&)> sink);
// Rewrites every report line before it goes out; an empty function leaves lines as they are.
KIVO_HOST_CPP void SetReportLineRewrite(std::function<std::string(const std::string&)> rewrite);
// True between bStartDisplayReportExt and EndDisplayReport.
KIVO_HOST_CPP bool ReportWindowOpen();
// The flag handed to the latest EndDisplayReport (0 before any).
KIVO_HOST_CPP int LastEndReportFlag();

}  // namespace kivohost
