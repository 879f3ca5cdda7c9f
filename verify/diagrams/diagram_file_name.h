// The name of a diagram's file, as the diagram entity's memo gives it.
#pragma once

#include <cstddef>

constexpr std::size_t kDiagramFileNameSize = 260;
// Longest diagram file name, in characters.
constexpr std::size_t kDiagramFileNameMax = 13;

// Writes into `out` the value of the memo's attribute "DGX File Name" (or "Description" when
// bConvertAttribute says the memo keeps the name there), or the empty placeholder text when
// the attribute is absent or its value is not a plain file name of at most 13 characters.
// The name comes from store content and is joined to the encyclopedia's folder, so a value
// holding a path separator, a drive or ".." is refused: it could name a file elsewhere.
void GetDiagramFileName(const char* memo, char (&out)[kDiagramFileNameSize]);
