// Creating a new, empty encyclopedia for `new` and `import`, undone unless kept: a failed
// import leaves nothing behind.
#pragma once

#include <string>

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
    bool Create(const NewEncyclopedia& request, std::string* error);

    // Makes the creation lasting: a named store's name is written into the catalog.
    bool Keep(std::string* error);

    const kivohost::EncyclopediaLocation& location() const { return location_; }

private:
    void Remove();

    NewEncyclopedia request_;
    kivohost::EncyclopediaLocation location_;
    bool created_ = false;
    bool folderExisted_ = false;
    bool kept_ = false;
};

}  // namespace kivocli
