// The files an encyclopedia keeps, as a command that writes a file the user named must avoid
// them: a directory store's whole folder (its database, its diagram files, its logs, its
// locks and undo copies), or a named store's database with every file whose name begins with
// the database's (its journal, write-ahead log, locks and undo copies).
#pragma once

#include <filesystem>
#include <string>

#include "host/store/encyclopedia.h"

namespace kivocli {

struct EncyclopediaFiles {
    std::filesystem::path folder;    // a directory store's folder, resolved; empty otherwise
    std::filesystem::path database;  // a named store's database, resolved; empty otherwise
};

// `path` made absolute, with its links followed as far as it exists; the rest as written.
std::filesystem::path ResolvedPath(const std::filesystem::path& path);

// False with *error when a named store's database cannot be found in the catalog.
bool FindEncyclopediaFiles(const kivohost::EncyclopediaLocation& where, EncyclopediaFiles* files,
                           std::string* error);

// Why a file at `resolved` (links followed) would take the place of one of the files:
// "lies in the encyclopedia's folder ..." and so on; empty when it would not.
std::string EncyclopediaFileFault(const std::filesystem::path& resolved,
                                  const EncyclopediaFiles& files);

}  // namespace kivocli
