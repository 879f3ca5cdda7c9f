/*
 * Writes the text manifest that describes an undo copy, and later checks a copy against it.
 * Writing and checking both go through DescribeFile, which streams a file through SHA-256, so size
 * and checksum are worked out the same way on both sides. The format is one record per line with
 * the name last, which is why names with control characters are refused before they can be
 * recorded. Reading is strict: an unknown, repeated or malformed line rejects the manifest, and
 * the files are hashed only after the whole manifest has parsed.
 */
#include "cli/undo/undo_manifest.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "frame/host/store_file_names.h"

namespace kivocli::undo {

namespace {

namespace fs = std::filesystem;

constexpr char kManifestHeading[] = "kivo undo copy 1";

bool HasControlCharacter(const std::string& text) {
    // The cast keeps bytes from 0x80 up, as in UTF-8 names, from counting as control characters
    // where char is signed and they would be negative.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

bool HashStream(std::istream& in, std::string* hex, std::uintmax_t* size) {
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                           EVP_MD_CTX_free);
    if (context == nullptr || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        return false;
    }
    std::array<char, 65536> buffer;
    *size = 0;
    // The last read normally comes up short and sets the fail state, yet its bytes still count, so
    // gcount is used and not the stream's state. A file of 100000 bytes takes two rounds, 65536
    // and then 34464; an empty file adds nothing and gets the digest of no data.
    while (in) {
        in.read(buffer.data(), buffer.size());
        const std::streamsize got = in.gcount();
        if (got > 0 && EVP_DigestUpdate(context.get(), buffer.data(), got) != 1) return false;
        *size += static_cast<std::uintmax_t>(std::max<std::streamsize>(got, 0));
    }
    // Reaching the end also ends the loop, so only bad() tells a read error from a complete file.
    if (in.bad()) return false;
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest;
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) return false;
    hex->clear();
    for (unsigned int i = 0; i < length; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        *hex += pair;
    }
    return true;
}

std::string FileLine(const char* kind, const KeptFile& file) {
    return std::string(kind) + " " + file.sha256 + " " + std::to_string(file.size) + " " +
           file.name + "\n";
}

// "<sha256> <size> <name>" after the kind word.
bool ParseFileLine(const std::string& rest, KeptFile* file) {
    std::istringstream in(rest);
    // Exactly one space is taken after the size, and getline then takes the rest of the line, so a
    // name with inner or leading spaces comes back unchanged. Only the length of the checksum is
    // tested here; wrong digits show up later as a mismatch in MatchesFile.
    if (!(in >> file->sha256 >> file->size) || file->sha256.size() != 64 || in.get() != ' ') {
        return false;
    }
    std::getline(in, file->name);
    return true;
}

bool ParseManifest(std::istream& in, UndoManifest* manifest) {
    std::string line;
    if (!std::getline(in, line) || line != kManifestHeading) return false;
    bool haveDatabase = false;
    while (std::getline(in, line)) {
        const std::size_t space = line.find(' ');
        const std::string kind = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        // Once the identity is set, a second such line fails this condition and ends in the final
        // else, which rejects the manifest. The haveDatabase flag does the same for the database
        // line.
        if (kind == "encyclopedia" && manifest->encyclopedia.empty() && !rest.empty()) {
            manifest->encyclopedia = rest;
        } else if (kind == "database" && !haveDatabase) {
            if (!ParseFileLine(rest, &manifest->database) ||
                manifest->database.name != kCopiedDatabaseName) {
                return false;
            }
            haveDatabase = true;
        } else if (kind == "file") {
            KeptFile file;
            if (!ParseFileLine(rest, &file) || !IsKeptFileName(file.name)) return false;
            manifest->files.push_back(file);
        } else {
            return false;
        }
    }
    return haveDatabase && !manifest->encyclopedia.empty();
}

// A file that is missing or unreadable counts as not matching; DescribeFile's message is dropped
// because the caller words its own.
bool MatchesFile(const std::string& path, const KeptFile& expected) {
    KeptFile actual;
    std::string ignored;
    return DescribeFile(path, expected.name, &actual, &ignored) &&
           actual.size == expected.size && actual.sha256 == expected.sha256;
}

}  // namespace

bool IsKeptFileName(const std::string& name) {
    // The name gets appended to folder paths for copying, renaming and removing. Refusing slashes,
    // "." and ".." keeps it inside that folder, and refusing the store's database names keeps a
    // manifest or plan line from replacing or removing the live database.
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != ".." &&
           !HasControlCharacter(name) && !IsStoreDatabaseFileName(name);
}

std::string EncyclopediaIdentity(const std::string& databasePath) {
    std::error_code ignored;
    // Resolves links and dots in the part of the path that exists, so different spellings of one
    // database compare equal when CheckCopy matches a copy to its encyclopedia. If nothing can be
    // resolved, the path is used as given.
    const fs::path absolute = fs::weakly_canonical(fs::absolute(databasePath, ignored), ignored);
    return absolute.empty() ? databasePath : absolute.string();
}

bool DescribeFile(const std::string& path, const std::string& name, KeptFile* kept,
                  std::string* error) {
    // A line break in a name would split its manifest line in two and make the copy unreadable, so
    // the copy fails here instead.
    if (HasControlCharacter(name)) {
        *error = "cannot keep " + path + ": its name holds a control character";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    kept->name = name;
    if (!in || !HashStream(in, &kept->sha256, &kept->size)) {
        *error = "cannot read " + path;
        return false;
    }
    return true;
}

bool WriteManifest(const std::string& copyFolder, const UndoManifest& manifest,
                   std::string* error) {
    std::string text = std::string(kManifestHeading) + "\n";
    text += "encyclopedia " + manifest.encyclopedia + "\n";
    text += FileLine("database", manifest.database);
    for (const KeptFile& file : manifest.files) text += FileLine("file", file);
    const std::string path = copyFolder + "/" + kManifestName;
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closing before the test flushes the buffer, so a write that fails only then, on a full disk
    // for instance, is still noticed.
    out.close();
    if (!out) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

bool ReadAndCheckCopy(const std::string& copyFolder, UndoManifest* manifest, std::string* fault) {
    *manifest = UndoManifest{};
    std::ifstream in(copyFolder + "/" + kManifestName, std::ios::binary);
    if (!in) {
        *fault = "it has no manifest";
        return false;
    }
    if (!ParseManifest(in, manifest)) {
        *fault = "its manifest is damaged";
        return false;
    }
    if (!MatchesFile(copyFolder + "/" + kCopiedDatabaseName, manifest->database)) {
        *fault = "its database does not match its manifest";
        return false;
    }
    for (const KeptFile& file : manifest->files) {
        if (!MatchesFile(copyFolder + "/" + kCopiedFilesFolder + "/" + file.name, file)) {
            *fault = "its file " + file.name + " does not match its manifest";
            return false;
        }
    }
    return true;
}

}  // namespace kivocli::undo
