// The manifest written with every undo copy, as its last file: which encyclopedia the copy
// was taken of, and each kept file with its size and SHA-256. An undo trusts a copy only when
// its manifest reads and every file matches it.
//
//   kivo undo copy 1
//   encyclopedia /abs/path/kivo.db
//   database <sha256> <size> kivo.db
//   file <sha256> <size> <name>        (one line per file of a directory store's folder)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kivocli::undo {

inline constexpr char kManifestName[] = "manifest";
inline constexpr char kCopiedDatabaseName[] = "kivo.db";
inline constexpr char kCopiedFilesFolder[] = "files";

struct KeptFile {
    std::string name;
    std::string sha256;  // lower-case hex
    std::uintmax_t size = 0;
};

struct UndoManifest {
    std::string encyclopedia;  // the database path the copy was taken of, made absolute
    KeptFile database;
    std::vector<KeptFile> files;
};

// A name that a kept file, put back, may take in the encyclopedia's folder: a plain name,
// never one of the store's database files or the undo folder.
bool IsKeptFileName(const std::string& name);

// The absolute, normalized form of a database path, as manifests record it.
std::string EncyclopediaIdentity(const std::string& databasePath);

bool DescribeFile(const std::string& path, const std::string& name, KeptFile* kept,
                  std::string* error);
bool WriteManifest(const std::string& copyFolder, const UndoManifest& manifest,
                   std::string* error);
// False with *fault when the copy is damaged: the manifest missing or unreadable, a file
// missing or not matching its size and checksum.
bool ReadAndCheckCopy(const std::string& copyFolder, UndoManifest* manifest, std::string* fault);

}  // namespace kivocli::undo
