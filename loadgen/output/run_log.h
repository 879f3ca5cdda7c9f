// The run's own files in the log folder: the run log <runName>.LOG and the statistics file
// <runName>.CSV. Both are kept open for the run; an existing file keeps its content and every
// write goes to its end. A file that could not be opened or created is reported, with its path
// and the system's reason, and the start that asked for it fails: a run whose statistics
// would be lost is no run. A writer skips a file that is not open, and a failed seek skips
// one write.
#pragma once

#include "loadgen/run/load_gen_state.h"

struct LoadRun;

// Opens the run's run log when TraceLog includes the run log; otherwise leaves it closed.
// False, with an error line, when it was to be opened and could not be.
bool OpenRunLog(LoadRun& run);
// Opens the run's statistics file, whatever TraceLog says. False, with an error line, when it
// could not be.
bool OpenStatisticsFile(LoadRun& run);
void CloseRunLog(LoadGenRunState& state);
void CloseStatisticsFile(LoadGenRunState& state);

// The text and the line end at the end of the run log.
void WriteRunLogLine(const LoadGenRunState& state, const char* text);
// The text, as it is, at the end of the statistics file.
void WriteStatisticsText(const LoadGenRunState& state, const char* text);
