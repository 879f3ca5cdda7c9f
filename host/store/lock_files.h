// Locks that every process sees: an exclusive flock on a lock file. A holder that dies
// releases its locks with its process. A lock is exclusive within a process too: a second
// take is refused until the first is given back.
#pragma once

#include <string>

#include "frame/host/records.h"

namespace kivohost::store {

// True when this process now holds the lock file at `path` (created when absent). Every take
// counts in the store's lock counters.
bool TakeLockFile(const std::string& path);
// Gives a held lock back; false when this process did not hold it.
bool ReleaseLockFile(const std::string& path);

// A lock of the current control block's encyclopedia, named by the caller: an entity that an
// editor holds open ("entity-<ddId>"), or a region or mode that one user at a time may enter.
// Its file lies in the database's locks folder, which is made when needed.
KIVO_HOST_CPP bool TakeStoreLock(const std::string& name);
KIVO_HOST_CPP bool ReleaseStoreLock(const std::string& name);

// The name of the lock an editor takes on an entity it holds open.
KIVO_HOST_CPP std::string EntityLockName(DdId ddId);

}  // namespace kivohost::store
