// A directory store's folder files replaced together with a store transaction. The new bytes
// are written aside first, under a name of their own (the target's name, a token and a suffix
// the store reserves); the transaction records that the aside file is to take the target's
// place, and only once it has committed is the file moved. A writer that dies before its
// commit leaves the folder as the store has it, with an aside file that nothing names; one
// that dies after it leaves a move that the next open of the store finishes.
//
// A writer writes its aside files only while it holds the store's write transaction, so
// whoever holds that transaction sees every aside file either named by a committed move or
// left by a writer that is gone: never one that a live writer is about to commit.
#pragma once

#include <string>
#include <string_view>

#include "host/store/store_database.h"

namespace kivohost::store {

// A fresh aside name for `target`: "<target>.<token><suffix>", the suffix kStoreSavingSuffix
// or kStoreStagingSuffix. A move recorded for one aside file never names another one, so a
// move left behind cannot take a later writer's uncommitted bytes for its own.
std::string AsideName(const std::string& target, const char* suffix);

// Writes `bytes` to the file at `path`; false, with no file left there, when it cannot.
bool WriteAsideFile(const std::string& path, std::string_view bytes);

// Inside the caller's write transaction: once that commits, the file `aside` of the folder
// takes the place of `target` (instead of any move of `target` not finished yet).
bool RecordFolderFileMove(Database& db, const std::string& target, const std::string& aside);

// Finishes the committed moves (each aside file that is still there takes its target's
// place) and forgets them, in a write transaction of its own. With `sweep`, every aside file
// that no move names is removed as well: that lists the whole folder, so it is for the start
// of a whole-store job, not for every open. True when nothing is left to do, and where the
// store may not be written (nothing can be done there); false with *error when a move fails.
bool SettleFolderFiles(Database& db, const std::string& folder, bool sweep, std::string* error);

}  // namespace kivohost::store
