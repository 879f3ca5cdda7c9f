// ENCY as the commands take it: the folder of a directory store, or the database file of a
// named store (which the host settings' catalog lists under its name).
#pragma once

#include <string>

#include "host/store/encyclopedia.h"

namespace kivocli {

bool LocateEncyclopedia(const std::string& ency, kivohost::EncyclopediaLocation* where,
                        std::string* error);

}  // namespace kivocli
