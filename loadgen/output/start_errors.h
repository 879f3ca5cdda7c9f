// Why a start failed, as an error line of the host's report window ("    [marker] text"),
// the same line a verification writes for an error. Load generation keeps no error count of
// its own: the line is all there is of it.
#pragma once

void ReportStartError(const char* text);
