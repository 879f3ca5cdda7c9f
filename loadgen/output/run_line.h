// A line of the run, sent where the run's TraceLog says: the host's report window, the run
// log and the shared log. Every line of a run goes this way, LGPrintInfo's too.
#pragma once

struct LoadRun;

void WriteRunLine(LoadRun& run, const char* text);
