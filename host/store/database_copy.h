// Whole-database copies of an encyclopedia, for keeping a way back before a repair and for
// going back: SQLite's online backup, so that a copy is one consistent state even while the
// database is in write-ahead-log mode with part of its content still in the log.
#pragma once

#include <string>

#include "frame/host/kivo_types.h"

namespace kivohost::store {

// Writes a consistent copy of the database at `source` to the new file `copy` (which must
// not exist), in one read transaction of the source.
KIVO_HOST_CPP bool CopyDatabase(const std::string& source, const std::string& copy,
                                std::string* error);

// Whether the file at `path` is a sound encyclopedia database: SQLite's quick check finds
// nothing and it has the store's tables. False with *fault saying what is wrong.
KIVO_HOST_CPP bool CheckDatabaseSound(const std::string& path, std::string* fault);

// Replaces the whole content of the database at `target` by that of `copy`, in one write
// transaction of the target: interrupted, the target keeps its old content, and its log's
// files stay consistent with it (the file is never replaced under them). A target too
// damaged for that (not a database, or corrupt) is replaced as a whole file, but only by a
// copy that is sound itself: damage found while copying may be the copy's. Only while no
// other process has the target open.
KIVO_HOST_CPP bool RestoreDatabase(const std::string& copy, const std::string& target,
                                   std::string* error);

// True when another process has the database open: every connection to a database in
// write-ahead-log mode holds a shared lock on its shared-memory file for as long as it is
// open. A database without that file is open nowhere.
KIVO_HOST_CPP bool IsDatabaseOpenElsewhere(const std::string& databasePath);

}  // namespace kivohost::store
