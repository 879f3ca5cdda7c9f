// Connections of stores closed while the message loop runs, kept for the next open of the same
// database. One operation of a load session opens a store several times (a lock, an editor, a
// propagation), and every open of a new connection costs milliseconds: SQLite reads the whole
// schema again and maps the log's shared memory, and every statement is compiled again.
// Before the loop waits for its next timer they are closed, so that a process that waits
// holds no database open, as another process's exclusive work (a repair, an undo) requires;
// outside the message loop nothing is kept.
#pragma once

#include <memory>
#include <string>

#include "host/store/store_database.h"

namespace kivohost::store {

inline constexpr std::size_t kMaxIdleConnections = 4;

// Keeps `db` (its read snapshot ended) while the message loop runs a turn, unless it is inside
// a transaction; beyond kMaxIdleConnections the one kept longest is closed. Otherwise `db` is
// closed.
void KeepIdleConnection(std::unique_ptr<Database> db);
// A kept connection to the database at `path`; none where the file it has open is no longer
// the one at `path` (removed or replaced since), or where it was kept by the process this one
// was forked from.
std::unique_ptr<Database> TakeIdleConnection(const std::string& path);

// Between the two, connections closed are kept; the end closes every kept one.
KIVO_HOST_CPP void BeginKeepingConnections();
KIVO_HOST_CPP void EndKeepingConnections();
// Closes the connections kept so far; those closed later are kept again.
void CloseIdleConnections();

}  // namespace kivohost::store
