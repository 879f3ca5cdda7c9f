// The private folder in which a new encyclopedia is built, beside where its database goes:
// "<ENCY>/kivo.db.kivo-building" for a directory store, "<ENCY>.kivo-building" for a named
// store's database file ENCY. Its maker holds a lock on it for as long as it lives, so that
// the folder of a maker that was killed is told from one still being built.
#pragma once

#include <string>

namespace kivocli {

class BuildingFolder {
public:
    BuildingFolder() = default;
    ~BuildingFolder();  // removes the folder
    BuildingFolder(const BuildingFolder&) = delete;
    BuildingFolder& operator=(const BuildingFolder&) = delete;

    // Makes the folder (and the folders above it) and takes its lock.
    bool Make(const std::string& path, std::string* error);
    // Removes the folder with what it holds, unless another has taken its path meanwhile.
    void Remove();

    const std::string& path() const { return path_; }

private:
    std::string path_;
    int lock_ = -1;
};

// The building folder of the database `databasePath`.
std::string BuildingFolderOf(const std::string& databasePath);

// Removes the building folder at `path` when its maker is gone; *left tells whether there was
// one. False, with *error, while a live process is building there.
bool RemoveLeftoverBuilding(const std::string& path, bool* left, std::string* error);

}  // namespace kivocli
