// The log folder of load generation: the folder of its control files, logs and statistics
// file, and the paths built in it.
#pragma once

#include <cstddef>

// A path in the log folder: 259 characters and the terminator.
inline constexpr std::size_t kLogPathSize = 260;

// Makes the LogFolder text of the settings a folder: a comment after the last ";" is cut
// off with the white space before it (never the second byte of a double-byte character),
// and the separator is appended unless the text already ends in one. An empty text (no
// setting, or a comment alone) is the current folder, "." and the separator: never the root
// of the file system, which no one means by leaving the setting out. `size` is the folder
// buffer's capacity.
void MakeLogFolder(char* folder, std::size_t size);

// True when the log folder `folder` (as the settings hold it) names something that exists and
// is not a folder, so that no file can be made in it; `path` then holds that thing's path (the
// folder without its final separator). A folder that does not exist is not caught here:
// opening the run's files tells.
bool LogFolderIsNotAFolder(const char* folder, char (&path)[kLogPathSize]);

// The path of a file in the log folder `folder` (as the settings hold it): the folder, the
// name and the extension ("" for none). False, with an empty path, when it would be longer
// than 259 characters: a path is refused, never cut.
bool BuildLogPath(char (&path)[kLogPathSize], const char* folder, const char* name,
                  const char* extension);
