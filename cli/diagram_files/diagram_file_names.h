// The diagram files an encyclopedia names: each diagram entity names its file in its memo,
// read as verification reads it.
#pragma once

#include <set>
#include <string>

#include "host/store/encyclopedia.h"

namespace kivocli {

// The file names that the memos of the content's diagrams give ("DGX File Name", or
// "Description" for a memo that the host converts), as they are written.
std::set<std::string> DiagramFileNamesOf(const kivohost::EncyclopediaContent& content);

}  // namespace kivocli
