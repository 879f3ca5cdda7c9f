/*
 * Lists a diagram file record by record and judges whether it is complete. SplitDiagramRecords
 * first cuts the bytes into records; DumpDiagramFile then prints a line for each, with
 * DescribeContent choosing the text by type and DescribeLengthFault adding a note on a wrong
 * length. The first two records are known by their position, not their type, and the helpers and
 * the search for the end record keep to that. Damage or a missing end record makes the result
 * false, while a wrong length or records behind the end are just noted.
 */
#include "cli/diagram_files/diagram_dump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/diagram_files/diagram_file_reader.h"
#include "frame/host/diagram_file_format.h"
#include "frame/host/records.h"

namespace kivocli {

namespace {

// The payload as the layout T: a shorter payload reads as zeros behind its end, a longer
// one is cut, as verification reads them.
template <typename T>
T ReadLayout(std::string_view payload) {
    T layout;
    std::memset(&layout, 0, sizeof layout);
    // Copying works at whatever offset the payload starts, where a cast to T could read misaligned
    // memory. The smaller of both sizes keeps the copy inside payload and layout.
    std::memcpy(&layout, payload.data(), std::min(payload.size(), sizeof layout));
    return layout;
}

std::string QuoteText(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        // As a plain char may be signed, bytes from 0x80 up could compare as negative and print as
        // a long hex number; the unsigned value avoids both.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\r') {
            quoted += "\\r";
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (byte < 0x20 || byte >= 0x7F) {
            // Room for the backslash, the x, two hex digits and the closing null, so byte 0xE9
            // becomes \xe9.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string DescribeSymbol(std::string_view payload) {
    const auto entity = ReadLayout<Entity16>(payload);
    // A name that fills its array has no closing null, so the search stops at the array's size.
    const std::size_t nameLength = strnlen(entity.name, sizeof entity.name);
    char fields[160];
    std::snprintf(fields, sizeof fields,
                  "symbol ddId %u major %u minor %u definition %u refSymbol %u flags 0x%02x "
                  "connectionElement %u name ",
                  entity.ddId, entity.majorType, entity.minorType, entity.definitionId,
                  entity.refSymbol, entity.flags, entity.connectionElement);
    // The name is added outside the fixed buffer because escaping can make it up to four times as
    // long.
    return fields + QuoteText(std::string_view(entity.name, nameLength));
}

std::string DescribeElement(std::string_view payload) {
    const auto element = ReadLayout<ElementLayout>(payload);
    char text[120];
    std::snprintf(text, sizeof text, "element ref %u byte2 %d byte3 %d word4 %u word6 %u",
                  element.ref, element.byte2, element.byte3, element.word4, element.word6);
    return text;
}

std::string DescribeConnection(std::string_view payload) {
    const auto connection = ReadLayout<ConnectionLayout>(payload);
    char text[120];
    std::snprintf(text, sizeof text, "connection A %u kind %d C %d D %u E %u", connection.a,
                  connection.kind, connection.c, connection.d, connection.e);
    return text;
}

std::string DescribeMemoHeader(std::string_view payload) {
    const auto header = ReadLayout<MemoHeaderLayout>(payload);
    char text[80];
    std::snprintf(text, sizeof text, "memo header total %d kind %d", header.memoTotal,
                  header.memoKind);
    return text;
}

std::string DescribeWord(const char* what, std::string_view payload) {
    return std::string(what) + " " + std::to_string(ReadLayout<std::uint16_t>(payload));
}

std::string DescribeContent(const DiagramRecord& record, std::size_t position) {
    // Comes before the switch so that a leading record is not read by its type: even a type 255
    // here is no end record.
    if (position < 2) return "leading record";
    switch (record.type) {
        case kRecHighestSymbol: return DescribeWord("highest symbol xpEnt", record.payload);
        case kRecHighestElement: return DescribeWord("highest element index", record.payload);
        case kRecNameContinuation: return "name continuation " + QuoteText(record.payload);
        case kRecSymbol: return DescribeSymbol(record.payload);
        case kRecElement: return DescribeElement(record.payload);
        case kRecConnection: return DescribeConnection(record.payload);
        case kRecMemoHeader: return DescribeMemoHeader(record.payload);
        case kRecMemoChunk: return "memo chunk " + QuoteText(record.payload);
        case kRecEnd: return "end";
        default: return "not interpreted";
    }
}

// Verification's length check: a note when the payload has a length it would report.
std::string DescribeLengthFault(const DiagramRecord& record, std::size_t position) {
    if (position < 2) return "";
    const int expected = ExpectedPayloadLength(record.type);
    // A negative value means the type has no fixed length, so there is nothing to compare.
    if (expected < 0 || record.length == expected) return "";
    // Symbol records have a second accepted length; ReadLayout shows the fields missing from a
    // shorter payload as zeros.
    if (record.type == kRecSymbol && record.length == kShortSymbolPayloadSize) {
        return "";
    }
    return " [length should be " + std::to_string(expected) + "]";
}

}  // namespace

bool DumpDiagramFile(std::string_view bytes, std::ostream& out) {
    const DiagramRecords split = SplitDiagramRecords(bytes);
    out << bytes.size() << " bytes, " << split.records.size() << " records\n";
    out << "  offset   type  index  length  content\n";
    bool endSeen = false;
    for (std::size_t i = 0; i < split.records.size(); ++i) {
        const DiagramRecord& record = split.records[i];
        if (endSeen) {
            out << "note: the records from offset " << record.offset
                << " follow the end record\n";
            // Cleared so that the note appears once, before the first record behind the end, and
            // not on each line after it. A further end record sets it again.
            endSeen = false;
        }
        // With a 64-bit offset of 20 digits the columns take at most 44 characters and the null,
        // so 48 is enough.
        char columns[48];
        std::snprintf(columns, sizeof columns, "%8zu %6d %6u %7d  ", record.offset, record.type,
                      record.index, record.length);
        out << columns << DescribeContent(record, i) << DescribeLengthFault(record, i) << '\n';
        if (i >= 2 && record.type == kRecEnd) endSeen = true;
    }
    // Checked before the end record, since a file cut short usually lacks that too and the cut is
    // the more exact report.
    if (!split.damage.empty()) {
        out << "damaged: " << split.damage << '\n';
        return false;
    }
    // Starting at the smaller of 2 and the record count keeps the iterator in range for a file
    // with no record or just one.
    const bool hasEnd = std::any_of(split.records.begin() + std::min<std::size_t>(2, split.records.size()),
                                    split.records.end(),
                                    [](const DiagramRecord& r) { return r.type == kRecEnd; });
    if (!hasEnd) {
        out << "damaged: offset " << bytes.size()
            << ": the file ends without an end record (type 255)\n";
        return false;
    }
    return true;
}

}  // namespace kivocli
