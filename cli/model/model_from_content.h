// Turns the raw content of an encyclopedia into a model whose import yields the same content:
// readable forms (attributes, relationship pairs, diagram file records) where they rebuild
// the stored bytes exactly, raw forms everywhere else.
#pragma once

#include <string>

#include "cli/model/model.h"
#include "host/store/encyclopedia.h"

namespace kivocli {

// `storeName` is the name of a named store (the content does not hold it).
Model ModelFromContent(const kivohost::EncyclopediaContent& content,
                       const std::string& storeName);

}  // namespace kivocli
