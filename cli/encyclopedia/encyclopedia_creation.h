// Creating a new encyclopedia for `new`, `import` and `generate`, whole or not at all: it is
// built in a private folder beside its place (building_folder.h) and moved into its place
// only once complete, its database last, so that nothing at ENCY opens as an encyclopedia
// before then. A failed creation leaves nothing behind; a killed one leaves its building
// folder, which every command reads as an incomplete encyclopedia and the next creation at
// the same ENCY removes.
#pragma once

#include <string>
#include <vector>

#include "cli/encyclopedia/building_folder.h"
#include "host/store/encyclopedia.h"

namespace kivocli {

struct NewEncyclopedia {
    std::string ency;        // a directory store's folder, or a named store's database file
    std::string name;        // empty: a directory store
    bool filesViaStore = false;
};

class EncyclopediaCreation {
public:
    EncyclopediaCreation() = default;
    ~EncyclopediaCreation();  // removes what Create made unless Keep succeeded
    EncyclopediaCreation(const EncyclopediaCreation&) = delete;
    EncyclopediaCreation& operator=(const EncyclopediaCreation&) = delete;

    // ENCY must not exist yet; a directory store's folder may exist when it is empty. A named
    // store's name must be free (or name this database already) in the host settings' catalog.
    // What a killed creation left at ENCY goes first.
    bool Create(const NewEncyclopedia& request, std::string* error);

    // Makes the creation lasting: a named store's name is written into the catalog, and the
    // encyclopedia is moved from its building folder into its place.
    bool Keep(std::string* error);

    // Where the encyclopedia is built, to be written until Keep.
    const kivohost::EncyclopediaLocation& location() const { return location_; }

private:
    bool PrepareFolder(std::string* error);
    bool PrepareDatabaseFile(std::string* error);
    bool MoveFolderFilesIn(std::string* error);
    bool MoveDatabaseIn(const std::string& target, std::string* error);
    void Remove();

    NewEncyclopedia request_;
    kivohost::EncyclopediaLocation location_;
    BuildingFolder building_;
    std::vector<std::string> movedIn_;  // a directory store's files moved into ENCY so far
    bool folderCreated_ = false;
    bool kept_ = false;
};

}  // namespace kivocli
