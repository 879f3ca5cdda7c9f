// Diagram files for the connection and stray-symbol tests, written record by record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/host/records.h"

namespace diagramtest {

// What a symbol record of the tests holds.
struct TestSymbol {
    unsigned xpEnt;
    DdId ddId;
    const char* name;
    std::uint16_t minorType = 28;
    std::uint8_t flags = 0;                      // 8: enables connection kinds 22 to 25
    std::uint16_t connectionElement = 0;         // compared with E of kind 21
    std::uint16_t refSymbol = 0xFFFF;
};

struct TestConnection {
    unsigned index;
    int kind;
    unsigned d;                                  // xpEnt number of the connected symbol
    unsigned e = 0xFFFF;
    unsigned a = 0xFFFF;
    int c = 0;
};

class DiagramFileBuilder {
public:
    // Starts with the two leading records.
    DiagramFileBuilder();

    DiagramFileBuilder& Record(int type, unsigned index, std::string_view payload);
    DiagramFileBuilder& Symbol(const TestSymbol& symbol);
    DiagramFileBuilder& Connection(const TestConnection& connection);
    DiagramFileBuilder& End();

    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// Writes the bytes into a file at `path`.
void WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace diagramtest
