// A file kept inside the encyclopedia's database, opened as a platform file: its bytes are
// held in memory while it is open and written back in one transaction when it is closed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/platform/file_table.h"
#include "host/store/encyclopedia.h"
#include "host/store/store_database.h"

namespace kivohost::store {

// Opens the file `name` of the database at `databasePath`: HFILE_ERROR when it is absent
// (and `create` is false) or the database cannot be read. `create` starts it empty (an
// existing file is truncated at once).
HFILE OpenTableFile(const std::string& databasePath, const std::string& name, bool writable,
                    bool create);

// Appends bytes to a file of the database (creating it), in one transaction.
bool AppendTableFile(const std::string& databasePath, const std::string& name,
                     std::string_view bytes);

// Adds or replaces a file inside an open database (in the caller's transaction).
bool PutTableFile(Database& db, const std::string& name, std::string_view bytes);
// Every file kept inside the database, in name order.
bool ListTableFiles(Database& db, std::vector<RawFile>* files);

}  // namespace kivohost::store
