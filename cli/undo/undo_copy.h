// The copy a repair keeps before it changes anything: the database through SQLite's online
// backup, a directory store's folder files, and a manifest with their checksums. Written
// under a temporary name and renamed when complete, so an interrupted copy is never taken
// for one; the oldest copies beyond the number to keep are removed after.
#pragma once

#include <string>

#include "cli/undo/undo_site.h"

namespace kivocli::undo {

// How many copies to keep: the host setting [Verify] UndoCopies, a whole number from 1 to
// 1000, default 3. Another value keeps the default and sets *note to say so.
int UndoCopiesToKeep(std::string* note);

// On success *copyFolder is the new copy's folder.
bool KeepUndoCopy(const UndoSite& site, int keep, std::string* copyFolder, std::string* error);

}  // namespace kivocli::undo
