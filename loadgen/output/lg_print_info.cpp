/*
 * Passes a line to the current run's outputs through WriteRunLine.
 */
#include "frame/kivoverify.h"

#include "loadgen/output/run_line.h"
#include "loadgen/run/current_run.h"

void KIVO_STDCALL LGPrintInfo(const char* text) { WriteRunLine(CurrentLoadRun(), text); }
