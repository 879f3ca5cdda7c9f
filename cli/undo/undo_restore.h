// Putting an encyclopedia back as an undo copy keeps it. A directory store's restore changes
// the database and several files, so it goes in two steps: everything is staged in the undo
// folder, then a plan written under its final name commits the restore; from then on the
// database is replaced in one transaction and the staged files are renamed into place. An
// interruption before the plan leaves the old state untouched; one after it leaves a plan
// that the next undo carries out to the end (each of its steps can be done again).
#pragma once

#include <string>

#include "cli/undo/undo_site.h"

namespace kivocli::undo {

bool IsRestorePending(const UndoSite& site);

struct RestoreResult {
    std::string stamp;             // the copy put back
    bool finishedPending = false;  // an interrupted undo was finished instead
};

// Restores the copy `stamp` (empty: the latest) while no other process uses the
// encyclopedia. False with *error, and nothing changed, when the encyclopedia is in use, the
// copy is missing, damaged or of another encyclopedia, or the copy could not be staged.
bool RestoreUndoCopy(const UndoSite& site, const std::string& stamp, RestoreResult* result,
                     std::string* error);

}  // namespace kivocli::undo
