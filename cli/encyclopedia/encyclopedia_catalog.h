// The host settings' catalog of named stores: in the host's settings file, section
// "Encyclopedias", one line name=path of the database file per named store.
#pragma once

#include <string>
#include <string_view>

namespace kivocli {

// The database path as the catalog keeps it: absolute and normalized.
std::string CatalogPath(const std::string& databasePath);

// The name under which the catalog lists `databasePath`; false when it lists none.
bool FindCatalogName(const std::string& databasePath, std::string* name);

// Empty when `name` can name a store in the settings file's catalog; otherwise why not.
std::string FindStoreNameFault(std::string_view name);

// False (with *error) when `name` or `databasePath` cannot stand in the settings file, or
// the catalog lists `name` for another database than `databasePath`.
bool CheckCatalogNameFree(const std::string& name, const std::string& databasePath,
                          std::string* error);

// Adds name=path to the host's settings file (created when missing); the file is replaced
// as a whole, so that it is never left half written.
bool AddCatalogEntry(const std::string& name, const std::string& databasePath,
                     std::string* error);

}  // namespace kivocli
