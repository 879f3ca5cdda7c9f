/*
 * Converts between a diagram file's bytes and a list of records, each a fixed header followed by
 * as many payload bytes as the header states. Splitting checks each length before using it, and
 * joining derives the length from the payload again, so a payload may change size in between.
 * Empty input is a valid file without records.
 */
#include "host/editors/diagram_records.h"

#include <cstring>

#include "frame/host/diagram_file_format.h"

namespace kivohost::editors {

namespace {

template <typename T>
std::string_view LayoutBytes(const T& layout) {
    return std::string_view(reinterpret_cast<const char*>(&layout), sizeof layout);
}

}  // namespace

bool SplitDiagramFile(std::string_view bytes, std::vector<DiagramFileRecord>* records) {
    records->clear();
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        // Compares with what is left rather than adding to the offset, so the sum cannot overflow.
        if (bytes.size() - offset < static_cast<std::size_t>(kRecordHeaderSize)) return false;
        RecordHeaderLayout header;
        // Copied out because a header may start at an address not aligned for its fields.
        std::memcpy(&header, bytes.data() + offset, sizeof header);
        offset += kRecordHeaderSize;
        if (header.payloadLength < 0 || header.payloadLength > kPayloadAreaSize ||
            bytes.size() - offset < static_cast<std::size_t>(header.payloadLength)) {
            return false;
        }
        records->push_back({header.recType, header.recIndex,
                            std::string(bytes.substr(offset, header.payloadLength))});
        offset += header.payloadLength;
    }
    return true;
}

std::string JoinDiagramFile(const std::vector<DiagramFileRecord>& records) {
    std::string bytes;
    for (const DiagramFileRecord& record : records) {
        const RecordHeaderLayout header{record.type, record.index,
                                        static_cast<std::int16_t>(record.payload.size())};
        bytes.append(LayoutBytes(header));
        bytes.append(record.payload);
    }
    return bytes;
}

// An empty memo gives the header alone. With chunks of 255, a memo of 600 bytes gives the header
// and chunks of 255, 255 and 90.
std::vector<DiagramFileRecord> SymbolMemoRecords(std::uint16_t xpEnt, std::string_view memo) {
    const MemoHeaderLayout header{static_cast<std::int32_t>(memo.size()), 0,
                                  static_cast<std::int16_t>(kMemoKindSymbol)};
    std::vector<DiagramFileRecord> records;
    records.push_back({kRecMemoHeader, xpEnt, std::string(LayoutBytes(header))});
    for (std::size_t at = 0; at < memo.size(); at += kMemoChunkMax) {
        records.push_back({kRecMemoChunk, xpEnt, std::string(memo.substr(at, kMemoChunkMax))});
    }
    return records;
}

}  // namespace kivohost::editors
