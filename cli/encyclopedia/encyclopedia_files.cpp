/*
 * Turns an encyclopedia's location into resolved paths and tells whether a file about to be
 * written would land among them. FindEncyclopediaFiles fills one of the two paths and leaves the
 * other empty, and EncyclopediaFileFault takes an empty path as nothing to guard. The comparisons
 * are of path text, so the candidate must have gone through ResolvedPath just as the stored paths
 * have.
 */
#include "cli/encyclopedia/encyclopedia_files.h"

#include "frame/host/store_file_names.h"

namespace kivocli {

namespace {

namespace fs = std::filesystem;

// The host's platform finds files without regard to case, so a name that differs from the
// store's only in case would still reach the store's file.
bool IsInsideNoCase(const fs::path& path, const fs::path& folder) {
    const std::string inner = path.string();
    std::string outer = folder.string();
    // The slash keeps a neighbour out: /data/ency must not claim /data/ency2/log. The folder
    // itself then does not match either, so the caller tests for it separately.
    if (!outer.empty() && outer.back() != '/') outer += '/';
    return storenames::StartsWithNoCase(inner, outer);
}

}  // namespace

fs::path ResolvedPath(const fs::path& path) {
    std::error_code failure;
    fs::path resolved = fs::weakly_canonical(fs::absolute(path, failure), failure);
    // Without a canonical form, links stay unfollowed and only the dots in the text are folded.
    return failure ? fs::absolute(path, failure).lexically_normal() : resolved;
}

bool FindEncyclopediaFiles(const kivohost::EncyclopediaLocation& where, EncyclopediaFiles* files,
                           std::string* error) {
    *files = EncyclopediaFiles{};
    if (!where.named) {
        files->folder = ResolvedPath(where.place);
        return true;
    }
    std::string database;
    if (!kivohost::ResolveDatabasePath(where, &database, error)) return false;
    files->database = ResolvedPath(database);
    return true;
}

std::string EncyclopediaFileFault(const fs::path& resolved, const EncyclopediaFiles& files) {
    if (!files.folder.empty() &&
        (IsInsideNoCase(resolved, files.folder) ||
         storenames::SameNameNoCase(resolved.string(), files.folder.string()))) {
        return "lies in the encyclopedia's folder " + files.folder.string() +
               ", whose files are the store's";
    }
    // With the database /data/kb.db, /data/KB.db-wal is refused, while /data/sub/kb.db passes
    // because its parent differs.
    if (!files.database.empty() &&
        storenames::SameNameNoCase(resolved.parent_path().string(),
                                   files.database.parent_path().string()) &&
        storenames::StartsWithNoCase(resolved.filename().string(),
                                     files.database.filename().string())) {
        return "is the encyclopedia's database " + files.database.string() +
               " or one of the files kept with it";
    }
    return {};
}

}  // namespace kivocli
