// The diagram file that a diagram's memo names, as verification finds it.
#pragma once

#include <string>

namespace kivobench {

// The value of the memo's "DGX File Name" (or "Description" when the memo keeps the name
// there). The name comes from the store and is joined to a folder, so only a plain file name
// is taken: false for an empty one, a path, or ".."; the file is then not read.
bool DiagramFileOfMemo(const char* memo, std::string* name);

}  // namespace kivobench
