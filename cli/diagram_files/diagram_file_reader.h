// Splits the bytes of a diagram file into records, never reading past the bytes: a file that
// ends inside a header or a payload, or a payload length that no reader holds (negative, or
// beyond kPayloadAreaSize, where verification stops reading too), ends the split with a
// description of the damage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kivocli {

struct DiagramRecord {
    std::size_t offset = 0;  // of the header in the file
    std::int16_t type = 0;
    std::uint16_t index = 0;
    std::int16_t length = 0;
    std::string_view payload;  // `length` bytes, a view into the file's bytes
};

struct DiagramRecords {
    std::vector<DiagramRecord> records;
    std::string damage;  // empty when every byte belongs to a complete record
};

DiagramRecords SplitDiagramRecords(std::string_view bytes);

}  // namespace kivocli
