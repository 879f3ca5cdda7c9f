// The run's own files in the log folder: the run log <runName>.LOG and the statistics file
// <runName>.CSV. Both are kept open for the run; an existing file keeps its content and every
// write goes to its end. A file that could not be opened or created is skipped by its writer,
// and a failed seek skips one write; nothing is reported.
#pragma once

// Opens the run log when TraceLog includes the run log; otherwise leaves it closed.
void OpenRunLog();
// Opens the statistics file, whatever TraceLog says.
void OpenStatisticsFile();
void CloseRunLog();
void CloseStatisticsFile();

// The text and the line end at the end of the run log.
void WriteRunLogLine(const char* text);
// The text, as it is, at the end of the statistics file.
void WriteStatisticsText(const char* text);
