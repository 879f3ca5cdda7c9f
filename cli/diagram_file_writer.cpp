/*
 * Turns a resolved layout into the bytes of a diagram file by appending records to one string, so
 * the order of the calls is the order in the file. WriteDiagramFile puts two leading records and
 * the two highest numbers first, then the symbols with what belongs to them, then the end record.
 * Numbers go out low byte first whatever the machine's byte order, except in the symbol's entity,
 * which is copied as it lies in memory. WriteRawRecords skips this structure and writes the
 * records it is given.
 */
#include "cli/diagram_file_writer.h"

#include <algorithm>
#include <cstring>

#include "cli/diagram_file_format.h"
#include "frame/host/records.h"

namespace kivocli {

namespace {

void PutU16(std::string* out, std::uint16_t value) {
    out->push_back(static_cast<char>(value & 0xFF));
    out->push_back(static_cast<char>(value >> 8));
}

// The low half goes first, so 0x00010203 becomes the bytes 03 02 01 00.
void PutU32(std::string* out, std::uint32_t value) {
    PutU16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    PutU16(out, static_cast<std::uint16_t>(value >> 16));
}

// Takes the length field from the payload itself, so header and payload agree; the signed 16-bit
// field holds up to 32767.
void AppendFullRecord(std::string* out, std::int16_t type, std::uint16_t index,
                      std::string_view payload) {
    AppendRecord(out, type, index, payload, static_cast<std::int16_t>(payload.size()));
}

std::string BuildEntity16(const DiagramSymbol& symbol) {
    Entity16 entity;
    // Zeroing first gives the fields not set below, and the rest of a short name, a known value in
    // the file.
    std::memset(&entity, 0, sizeof entity);
    entity.refSymbol = symbol.refSymbol;
    entity.flags = symbol.flags;
    // A longer name is cut to kEntityNameMax bytes; the rest goes into the file only if the symbol
    // has a name continuation.
    const std::size_t nameLength = std::min(symbol.name.size(), kEntityNameMax);
    std::memcpy(entity.name, symbol.name.data(), nameLength);
    entity.connectionElement = symbol.connectionElement;
    entity.ddId = symbol.ddId;
    entity.definitionId = symbol.definitionId;
    entity.majorType = symbol.majorType;
    entity.minorType = symbol.minorType;
    return std::string(reinterpret_cast<const char*>(&entity), sizeof entity);
}

// Two bytes, one, one, two and two make the 8 of kConnectionPayloadSize, so a field added here
// changes a length that ExpectedPayloadLength fixes.
std::string BuildConnection(const ConnectionModel& connection) {
    std::string payload;
    PutU16(&payload, connection.a);
    payload.push_back(static_cast<char>(connection.kind));
    payload.push_back(static_cast<char>(connection.c));
    PutU16(&payload, connection.d);
    PutU16(&payload, connection.e);
    return payload;
}

std::string BuildElement(const ElementModel& element) {
    std::string payload;
    PutU16(&payload, element.ref);
    payload.push_back(static_cast<char>(element.byte2));
    payload.push_back(static_cast<char>(element.byte3));
    PutU16(&payload, element.word4);
    PutU16(&payload, element.word6);
    return payload;
}

void AppendMemo(std::string* out, std::uint16_t xpEnt, const std::string& memo) {
    std::string header;
    PutU32(&header, static_cast<std::uint32_t>(memo.size()));
    PutU16(&header, 0);
    PutU16(&header, static_cast<std::uint16_t>(kMemoKindSymbol));
    AppendFullRecord(out, kRecMemoHeader, xpEnt, header);
    // A memo of 600 bytes gives chunks of 255, 255 and 90, because substr stops at the end of the
    // text.
    for (std::size_t offset = 0; offset < memo.size(); offset += kMemoChunkMax) {
        AppendFullRecord(out, kRecMemoChunk, xpEnt,
                         std::string_view(memo).substr(offset, kMemoChunkMax));
    }
}

void AppendSymbol(std::string* out, const DiagramSymbol& symbol) {
    if (symbol.nameContinuation) {
        // The continuation must stand before its symbol record, since its characters belong to the
        // next symbol's name.
        AppendFullRecord(out, kRecNameContinuation, symbol.xpEnt, *symbol.nameContinuation);
    }
    AppendFullRecord(out, kRecSymbol, symbol.xpEnt, BuildEntity16(symbol));
    for (const ConnectionModel& connection : symbol.connections) {
        AppendFullRecord(out, kRecConnection, connection.index.value_or(0),
                         BuildConnection(connection));
    }
    for (const ElementModel& element : symbol.elements) {
        AppendFullRecord(out, kRecElement, element.index.value_or(0), BuildElement(element));
    }
    // An empty memo leaves out the header record too, not just the chunks.
    if (!symbol.memo.empty()) AppendMemo(out, symbol.xpEnt, symbol.memo);
}

std::string U16Payload(std::uint16_t value) {
    std::string payload;
    PutU16(&payload, value);
    return payload;
}

}  // namespace

void AppendRecord(std::string* out, std::int16_t type, std::uint16_t index,
                  std::string_view payload, std::int16_t lengthField) {
    PutU16(out, static_cast<std::uint16_t>(type));
    PutU16(out, index);
    PutU16(out, static_cast<std::uint16_t>(lengthField));
    out->append(payload);
}

std::string WriteDiagramFile(const DiagramLayout& layout) {
    std::string out;
    AppendFullRecord(&out, kRecLeading, 0, std::string(4, '\0'));
    AppendFullRecord(&out, kRecLeadingSecond, 0, std::string(2, '\0'));
    AppendFullRecord(&out, kRecHighestSymbol, 0, U16Payload(layout.highestSymbol));
    AppendFullRecord(&out, kRecHighestElement, 0, U16Payload(layout.highestElement));
    for (const DiagramSymbol& symbol : layout.symbols) AppendSymbol(&out, symbol);
    // With no payload the end record is a bare 6-byte header with length 0.
    AppendFullRecord(&out, kRecEnd, 0, {});
    return out;
}

std::string WriteRawRecords(const std::vector<RawRecord>& records) {
    std::string out;
    for (const RawRecord& record : records) {
        AppendRecord(&out, record.type, record.index, record.payload,
                     record.length.value_or(static_cast<std::int16_t>(record.payload.size())));
    }
    return out;
}

}  // namespace kivocli
