/*
 * Takes the encyclopedia's lock file, then the lock files found in its locks folder, and last
 * checks that no other process has the database open. A refusal at any step gives back the locks
 * already listed in held_.
 */
#include "host/store/exclusive_use.h"

#include <filesystem>

#include "frame/host/store_file_names.h"
#include "host/store/database_copy.h"
#include "host/store/lock_files.h"

namespace kivohost::store {

ExclusiveUse::~ExclusiveUse() { ReleaseAll(); }

void ExclusiveUse::ReleaseAll() {
    for (const std::string& path : held_) ReleaseLockFile(path);
    held_.clear();
}

bool ExclusiveUse::Take(const std::string& databasePath, std::string* refusal) {
    // TakeLockFile refuses a path this process already holds, so locks from an earlier Take must
    // go back first.
    ReleaseAll();
    const std::string lock = databasePath + kStoreLockSuffix;
    if (!TakeLockFile(lock)) {
        *refusal = "another process holds the encyclopedia's lock " + lock;
        return false;
    }
    held_.push_back(lock);
    // With an error code, a locks folder that does not exist simply gives no entries.
    std::error_code ignored;
    for (const auto& entry :
         std::filesystem::directory_iterator(databasePath + kStoreLocksFolderSuffix, ignored)) {
        const std::string path = entry.path().string();
        if (!TakeLockFile(path)) {
            *refusal = "another process holds the lock " + path;
            ReleaseAll();
            return false;
        }
        held_.push_back(path);
    }
    if (IsDatabaseOpenElsewhere(databasePath)) {
        *refusal = "another process has the database " + databasePath + " open";
        ReleaseAll();
        return false;
    }
    return true;
}

}  // namespace kivohost::store
