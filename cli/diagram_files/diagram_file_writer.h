// Writes diagram files in the record layout: a well-formed file from its structure, or the
// records given one by one (for damaged files).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/model/model.h"

namespace kivocli {

// One symbol with every value its records hold; connection and element indexes are set.
struct DiagramSymbol {
    std::uint16_t xpEnt = 0;
    DdId ddId = 0;
    std::string name;
    std::uint16_t majorType = 0;
    std::uint16_t minorType = 0;
    DdId definitionId = 0;
    std::uint16_t refSymbol = 0xFFFF;
    std::uint8_t flags = 0;
    std::uint16_t connectionElement = 0;
    std::optional<std::string> nameContinuation;
    std::string memo;  // empty: the symbol has no memo records
    std::vector<ConnectionModel> connections;
    std::vector<ElementModel> elements;
};

struct DiagramLayout {
    std::uint16_t highestSymbol = 0;
    std::uint16_t highestElement = 0;
    std::vector<DiagramSymbol> symbols;
};

// Two leading records, the highest xpEnt number (7) and element index (9), per symbol its
// name continuation (49), symbol record (50), connections (52), elements (51), memo header
// (60) and chunks (61), then the end record (255).
std::string WriteDiagramFile(const DiagramLayout& layout);

std::string WriteRawRecords(const std::vector<RawRecord>& records);

// Appends one record; `lengthField` is what the header says, whatever the payload's size.
void AppendRecord(std::string* out, std::int16_t type, std::uint16_t index,
                  std::string_view payload, std::int16_t lengthField);

}  // namespace kivocli
