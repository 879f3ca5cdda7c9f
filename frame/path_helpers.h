// Small helpers for the encyclopedia's directory path. The separator is the platform's
// (message 50922 as text, kPathSeparator as a character).
#pragma once

#include <cstddef>

// Appends the separator unless the path already ends in one; an empty path becomes the
// separator alone. `size` is the capacity of the path's buffer: a path that has no room
// for the separator is left as it is.
void EnsureTrailingSeparator(char* path, std::size_t size);

// Removes one separator from the end of the path, if it ends in one.
void RemoveTrailingBackslash(char* path);

// 1 when the file or directory exists, else 0. A drive letter and a colon are tested as the
// drive's root directory.
int PathExists(const char* path);
