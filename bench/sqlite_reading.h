// Reads the same data as ReadThroughStore with plain SQLite queries on the encyclopedia's
// database, in one read transaction: the least that reading those rows can cost.
#pragma once

#include <string>

#include "bench/read_totals.h"

namespace kivobench {

// folder is a directory store's folder. False, with SQLite's error text in *error, when the
// database cannot be opened or a query fails.
bool ReadWithSqlite(const std::string& folder, ReadTotals* totals, std::string* error);

}  // namespace kivobench
