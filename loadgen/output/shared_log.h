// The shared log "loadgen.log" in the log folder, which every run that shares the folder
// writes, from any process. A writer holds the file for one line only; while another holds
// it, the open is retried for up to 250 ms, after which the line is lost and counted. Each
// line names its run, and carries the number of lines lost just before it.
#pragma once

struct LoadRun;

inline constexpr char kSharedLogName[] = "loadgen.log";
// How long one line waits for the file, in milliseconds.
inline constexpr unsigned kSharedLogPatienceMs = 250;

// Appends "date time runName lost text" and CR LF to the run's log folder's shared log.
// Returns 1 when the line was written and 0 when it was lost.
int AppendSharedLogLine(LoadRun& run, const char* text);
