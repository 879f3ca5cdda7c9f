// Writes the raw content of an encyclopedia into a newly created one, in one transaction:
// shared by `kivo import` and `kivo generate`.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "host/store/encyclopedia.h"

namespace kivocli {

// Called after every written item with the number written so far and the total.
using ContentProgress = std::function<void(std::size_t written, std::size_t total)>;

bool WriteEncyclopediaContent(const kivohost::EncyclopediaLocation& where,
                              const kivohost::EncyclopediaContent& content,
                              const ContentProgress& progress, std::string* error);

}  // namespace kivocli
