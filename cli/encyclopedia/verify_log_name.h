// The name of the verification log, which the module appends to inside the encyclopedia:
// never one of the store's own files, never one of the encyclopedia's diagram files.
#pragma once

#include <string>

#include "host/store/encyclopedia.h"

namespace kivocli {

// Sets *fault to why the encyclopedia's verification log cannot be called `name` (empty
// when it can). False, with *error, when the encyclopedia cannot be read to tell.
bool CheckLogName(const std::string& name, const kivohost::EncyclopediaLocation& where,
                  std::string* fault, std::string* error);

}  // namespace kivocli
