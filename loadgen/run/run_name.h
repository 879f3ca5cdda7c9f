// The run name becomes the name of the run's files in the log folder, so it must name a file
// there and nothing else. One rule for every place that takes a run name: the module's start,
// and the commands that start a run or report on one.
#pragma once

#include "frame/kivoverify.h"

// The start's check of the name it is passed: a plain run name (read no further than the
// longest one and its terminator), and the log folder `folder`, the name and a four-character
// extension together fit 259 characters. A name that does not fit is refused, never cut.
bool IsUsableRunName(const char* folder, const char* runName);
