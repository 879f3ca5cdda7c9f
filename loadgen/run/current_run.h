// The run that the module's exports serve. The host calls them (the start, the stop, the tick,
// LGPrintInfo, LGRunFigures, bKivoLoadGenerationAutoExit, LoadGenCreateObject) with no context
// of the module's, so the one run they share is kept at module level, and each export hands
// it down to everything it calls. It lives as long as the module: what a start reads or leaves
// is still there for the next start (the settings that default to the previous start's, what
// a session holds open, closed by the stop's last pass).
#pragma once

#include "loadgen/run/load_run.h"

LoadRun& CurrentLoadRun();
