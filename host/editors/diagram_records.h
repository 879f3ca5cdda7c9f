// A diagram file as the editor holds it: its records in file order, each with its own
// payload, split from the file's bytes and joined back into them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kivohost::editors {

struct DiagramFileRecord {
    std::int16_t type = 0;
    std::uint16_t index = 0;
    std::string payload;
};

// False when the bytes end inside a record, or a record claims a payload that no reader of
// diagram files holds (negative, or beyond the payload area): the editor does not take a
// file that verification could not read to its end either.
bool SplitDiagramFile(std::string_view bytes, std::vector<DiagramFileRecord>* records);
std::string JoinDiagramFile(const std::vector<DiagramFileRecord>& records);

// The memo of one symbol as the records that carry it: a header of the symbol's own memo
// kind and chunks of at most 255 bytes.
std::vector<DiagramFileRecord> SymbolMemoRecords(std::uint16_t xpEnt, std::string_view memo);

}  // namespace kivohost::editors
