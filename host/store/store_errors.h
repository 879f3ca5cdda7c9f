// The text of the latest failure of a store call, kept for KIVODBIO_GetLastError.
#pragma once

#include <string>

struct sqlite3;

namespace kivohost::store {

// Records the database's error for the statement or call that failed on `db` (its message,
// prefixed with the database path). A database that reports itself damaged is checked at
// once with SQLite's quick check, whose first findings are added to the text.
void RecordDatabaseError(sqlite3* db, const std::string& path);
// SQLite's quick check of the database open on `db`: "ok", or its first findings,
// "; "-separated (or why it could not run).
std::string QuickCheckFindings(sqlite3* db);
// Records a failure that is not the database's own (a file that cannot be opened).
void RecordStoreError(const std::string& text);
void ClearStoreError();
const std::string& LastStoreError();

// Counts one change to entities, memos or relationships (KIVODBIO_GetChangeCount).
void NoteStoreChange();

}  // namespace kivohost::store
