// The marker files in the log folder through which an operator or a script holds, pauses and
// stops a run from outside. The module only looks for them; it never creates or deletes one.
#pragma once

inline constexpr const char kWaitFileName[] = "wait.tmp";
inline constexpr const char kStopFileName[] = "stop.tmp";
inline constexpr const char kPauseFileName[] = "pause.tmp";

// True when the file of the log folder `folder` can be opened for reading with sharing
// allowed. A missing or unreadable log folder makes every marker file absent.
bool IsControlFilePresent(const char* folder, const char* name);
