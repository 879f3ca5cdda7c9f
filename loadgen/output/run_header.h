// The header of a run: the lines that record every setting of the run, written as the run's
// lines at every start, each beginning with one time text taken before the first.
#pragma once

#include "frame/host/records.h"

struct LoadRun;

// The encyclopedia's name as the run names it: the store name of a named store, else its
// directory path.
const char* EncyclopediaNameOf(const ControlBlock* cb);

// Writes the header lines of the run's settings, including one line for each setting mended
// when read.
void WriteRunHeader(LoadRun& run, const ControlBlock* cb);
