// The readable listing of a diagram file: every record with its offset, type, index, payload
// length and the fields the format interprets; a damaged file up to the damage.
#pragma once

#include <ostream>
#include <string_view>

namespace kivocli {

// Returns false when the file is damaged (the listing then ends with a line saying what is
// wrong at which offset).
bool DumpDiagramFile(std::string_view bytes, std::ostream& out);

}  // namespace kivocli
