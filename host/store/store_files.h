// Files of an encyclopedia: plain files in a directory store's folder, or files kept in the
// database (named stores, and directory stores created with filesViaStore).
#pragma once

#include <string>
#include <string_view>

#include "host/store/control_blocks.h"

namespace kivohost::store {

// The plain file name that `requested` names inside the store, or false when it names
// nothing the store may open. A directory store also takes a path inside its own folder.
bool FileNameInStore(const StoreSite& site, std::string_view requested, std::string* name);

// The path of a directory store's file in its folder.
std::string FolderFilePath(const StoreSite& site, const std::string& name);

}  // namespace kivohost::store
