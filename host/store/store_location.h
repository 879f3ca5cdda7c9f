// Where an encyclopedia's database lies, and which file names may be opened inside it.
#pragma once

#include <string>
#include <string_view>

#include "host/store/encyclopedia.h"
#include "host/store/store_database.h"

namespace kivohost::store {

// A folder without trailing separators ('/' or '\'); the root stays "/".
std::string TrimTrailingSeparators(std::string_view folder);

// The database path of an encyclopedia: "<folder>/kivo.db" for a directory store (the
// folder must exist), the host settings' value for a named store.
bool ResolveLocation(const EncyclopediaLocation& where, std::string* databasePath, OpenError* code,
                     std::string* error);

// The location a store call's path names for a control block: a name when the block is a
// named store's, else a folder.
EncyclopediaLocation LocationForPath(const char* path, bool named);

// File names come from store content, so only plain names of the encyclopedia are opened:
// not empty, at most 259 characters, no separator, no drive, no "..".
constexpr std::size_t kFileNameMax = 259;
bool IsPlainFileName(std::string_view name);

// A path inside a directory store's folder ("<folder>/<name>", any separators between) comes
// back as the plain name; anything else comes back unchanged.
std::string_view StripStoreFolder(std::string_view path, std::string_view folder);

}  // namespace kivohost::store
