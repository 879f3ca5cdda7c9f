// The run name becomes the name of the run's files in the log folder, so it must name a file
// there and nothing else.
#pragma once

// True when the name can name the run: not empty, no path separator, no drive, not "..", at
// most 259 characters, and the log folder, the name and a four-character extension together
// fit 259 characters. A name that does not fit is refused, never cut.
bool IsUsableRunName(const char* runName);
