// Exclusive use of an encyclopedia by this process, for a change of the whole store that no
// other user may see half done: the encyclopedia lock, every lock that editors and regions
// take in its locks folder, and no other process with its database open. Everything taken is
// given back when the object goes.
#pragma once

#include <string>
#include <vector>

#include "frame/host/kivo_types.h"

namespace kivohost::store {

class KIVO_HOST_CPP ExclusiveUse {
public:
    ExclusiveUse() = default;
    ~ExclusiveUse();
    ExclusiveUse(const ExclusiveUse&) = delete;
    ExclusiveUse& operator=(const ExclusiveUse&) = delete;

    // False with *refusal saying who is in the way; nothing stays taken then.
    bool Take(const std::string& databasePath, std::string* refusal);

private:
    void ReleaseAll();

    std::vector<std::string> held_;
};

}  // namespace kivohost::store
