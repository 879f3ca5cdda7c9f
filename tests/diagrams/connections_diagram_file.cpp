/*
 * Assembles a diagram file in memory and writes it out in one go. Each chained call appends one
 * record: three words for type, index and payload length, low byte first, then the payload. The
 * constructor supplies the leading records, so callers add symbols and connections in file order.
 * End is a separate call, which lets a test leave the file unfinished.
 */
#include "tests/diagrams/connections_diagram_file.h"

#include <cstring>
#include <fstream>

namespace diagramtest {

namespace {

void AppendWord(std::string& out, unsigned value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

constexpr int kLeadingType = 1;
constexpr int kSymbolType = 50;
constexpr int kConnectionType = 52;
constexpr int kEndType = 255;

}  // namespace

DiagramFileBuilder::DiagramFileBuilder() {
    Record(kLeadingType, 0, std::string(4, '\0'));
    Record(kLeadingType, 0, std::string(4, '\0'));
}

DiagramFileBuilder& DiagramFileBuilder::Record(int type, unsigned index, std::string_view payload) {
    AppendWord(bytes_, static_cast<unsigned>(type));
    AppendWord(bytes_, index);
    AppendWord(bytes_, static_cast<unsigned>(payload.size()));
    bytes_.append(payload);
    return *this;
}

DiagramFileBuilder& DiagramFileBuilder::Symbol(const TestSymbol& symbol) {
    Entity16 entity;
    // Clears the whole record, padding included, because its raw bytes go into the file; fields
    // not set below are then zero in every run.
    std::memset(&entity, 0, sizeof entity);
    entity.refSymbol = symbol.refSymbol;
    entity.flags = symbol.flags;
    std::strncpy(entity.name, symbol.name, kEntityNameMax);
    entity.connectionElement = symbol.connectionElement;
    entity.ddId = symbol.ddId;
    entity.majorType = kMajorSymbol;
    entity.minorType = symbol.minorType;
    return Record(kSymbolType, symbol.xpEnt,
                  std::string_view(reinterpret_cast<const char*>(&entity), sizeof entity));
}

DiagramFileBuilder& DiagramFileBuilder::Connection(const TestConnection& connection) {
    std::string payload;
    // The payload is 8 bytes: a word, two single bytes, then two words. Kind and c therefore keep
    // only their low 8 bits.
    AppendWord(payload, connection.a);
    payload.push_back(static_cast<char>(connection.kind));
    payload.push_back(static_cast<char>(connection.c));
    AppendWord(payload, connection.d);
    AppendWord(payload, connection.e);
    return Record(kConnectionType, connection.index, payload);
}

DiagramFileBuilder& DiagramFileBuilder::End() { return Record(kEndType, 0, {}); }

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace diagramtest
