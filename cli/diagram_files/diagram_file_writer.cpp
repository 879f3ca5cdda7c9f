/*
 * Writes diagram files by copying layout structs as they lie in memory, headers and payloads
 * alike. WriteDiagramFile appends the leading records, the highest numbers, the symbols and the
 * end record to one string, and WriteRawRecords appends given records without adding any. Both end
 * in AppendRecord, which takes the length field separately from the payload. The dump reads
 * payloads through the same layout types, so a changed layout changes both sides together.
 */
#include "cli/diagram_files/diagram_file_writer.h"

#include <algorithm>
#include <cstring>

#include "frame/host/diagram_file_format.h"
#include "frame/host/records.h"

namespace kivocli {

namespace {

// T must be a plain value without pointers, and padding in it would go into the file as well.
// Field order and byte order are those of the struct in memory.
template <typename T>
std::string LayoutBytes(const T& layout) {
    return std::string(reinterpret_cast<const char*>(&layout), sizeof layout);
}

// For records whose length field must be true: it is measured from the payload, within the 32767 a
// signed 16-bit field can hold.
void AppendFullRecord(std::string* out, std::int16_t type, std::uint16_t index,
                      std::string_view payload) {
    AppendRecord(out, type, index, payload, static_cast<std::int16_t>(payload.size()));
}

std::string BuildEntity16(const DiagramSymbol& symbol) {
    Entity16 entity;
    // Clears the name's unused rest and the fields not set below, which would otherwise carry
    // stray stack bytes into the file.
    std::memset(&entity, 0, sizeof entity);
    entity.refSymbol = symbol.refSymbol;
    entity.flags = symbol.flags;
    // Limits the copy to what the entity's name may hold; a longer name is cut without an error.
    const std::size_t nameLength = std::min(symbol.name.size(), kEntityNameMax);
    std::memcpy(entity.name, symbol.name.data(), nameLength);
    entity.connectionElement = symbol.connectionElement;
    entity.ddId = symbol.ddId;
    entity.definitionId = symbol.definitionId;
    entity.majorType = symbol.majorType;
    entity.minorType = symbol.minorType;
    return std::string(reinterpret_cast<const char*>(&entity), sizeof entity);
}

std::string BuildConnection(const ConnectionModel& connection) {
    return LayoutBytes(ConnectionLayout{connection.a, connection.kind, connection.c, connection.d,
                                        connection.e});
}

std::string BuildElement(const ElementModel& element) {
    return LayoutBytes(
        ElementLayout{element.ref, element.byte2, element.byte3, element.word4, element.word6});
}

void AppendMemo(std::string* out, std::uint16_t xpEnt, const std::string& memo) {
    // The total counts the bytes of the whole memo, not of one chunk, and so tells where the
    // chunks that follow are complete.
    const MemoHeaderLayout header{static_cast<std::int32_t>(memo.size()), 0,
                                  static_cast<std::int16_t>(kMemoKindSymbol)};
    AppendFullRecord(out, kRecMemoHeader, xpEnt, LayoutBytes(header));
    // A memo of 255 bytes fits one chunk, and one of 256 gives chunks of 255 and 1.
    for (std::size_t offset = 0; offset < memo.size(); offset += kMemoChunkMax) {
        AppendFullRecord(out, kRecMemoChunk, xpEnt,
                         std::string_view(memo).substr(offset, kMemoChunkMax));
    }
}

// The symbol's number is the index of its own, name and memo records, whereas connections and
// elements carry their own index, or 0 if they have none.
void AppendSymbol(std::string* out, const DiagramSymbol& symbol) {
    if (symbol.nameContinuation) {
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
    if (!symbol.memo.empty()) AppendMemo(out, symbol.xpEnt, symbol.memo);
}

std::string U16Payload(std::uint16_t value) { return LayoutBytes(value); }

}  // namespace

void AppendRecord(std::string* out, std::int16_t type, std::uint16_t index,
                  std::string_view payload, std::int16_t lengthField) {
    out->append(LayoutBytes(RecordHeaderLayout{type, index, lengthField}));
    out->append(payload);
}

std::string WriteDiagramFile(const DiagramLayout& layout) {
    std::string out;
    // The zero bytes are counted by HeaderRecordLength, so the payload follows the format's length
    // for this type.
    AppendFullRecord(&out, kRecLeading, 0, std::string(HeaderRecordLength(kRecLeading), '\0'));
    AppendFullRecord(&out, kRecLeadingSecond, 0,
                     std::string(HeaderRecordLength(kRecLeadingSecond), '\0'));
    AppendFullRecord(&out, kRecHighestSymbol, 0, U16Payload(layout.highestSymbol));
    AppendFullRecord(&out, kRecHighestElement, 0, U16Payload(layout.highestElement));
    for (const DiagramSymbol& symbol : layout.symbols) AppendSymbol(&out, symbol);
    AppendFullRecord(&out, kRecEnd, 0, {});
    return out;
}

std::string WriteRawRecords(const std::vector<RawRecord>& records) {
    std::string out;
    for (const RawRecord& record : records) {
        // A given length goes into the header unchecked. With length 10 over 4 bytes of payload,
        // SplitDiagramRecords would take the next 6 bytes, a following record's header, as
        // payload.
        AppendRecord(&out, record.type, record.index, record.payload,
                     record.length.value_or(static_cast<std::int16_t>(record.payload.size())));
    }
    return out;
}

}  // namespace kivocli
