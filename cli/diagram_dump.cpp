/*
 * Prints a diagram file as a table with one line per record, followed by a verdict on whether the
 * file is whole. The bytes are first split into records; each record's type then selects a
 * describer, which copies the payload into a zero-filled area of fixed size and formats its
 * fields. The first two records are treated by position, not by type, throughout. Damage does not
 * stop the dump: the records that could be split off are printed first, then the damage is named
 * and false is returned.
 */
#include "cli/diagram_dump.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/diagram_file_format.h"
#include "cli/diagram_file_reader.h"
#include "frame/host/records.h"

namespace kivocli {

namespace {

// The payload copied into a zero-filled area of N bytes, cut to N: shorter payloads read
// as zeros behind their end, as verification reads them.
template <std::size_t N>
std::array<unsigned char, N> PayloadArea(std::string_view payload) {
    std::array<unsigned char, N> area{};
    // The smaller of the two sizes bounds the copy, so a short payload is not read past its end
    // and a long one does not overrun the area. With N = 8, a payload of 3 bytes leaves 5 zeros
    // behind it.
    std::memcpy(area.data(), payload.data(), std::min(payload.size(), N));
    return area;
}

std::uint16_t U16At(const unsigned char* bytes) {
    // Low byte first, whatever the machine's own byte order: the bytes 34 12 (hex) give 0x1234.
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint32_t U32At(const unsigned char* bytes) {
    // The upper half is widened before the shift, because a 16-bit value would be promoted to a
    // signed int and 0x8000 or more would not fit after shifting. The bytes 78 56 34 12 give
    // 0x12345678.
    return U16At(bytes) | (static_cast<std::uint32_t>(U16At(bytes + 2)) << 16);
}

// Keeps the output on one line and in printable ASCII. Quotes and backslashes are escaped too, so
// an escape in the output cannot be mistaken for text of the file.
std::string QuoteText(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        // Compared as unsigned, since a plain char may be negative from 0x80 on.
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
            // Room for the four characters of an escape such as \x1b and the terminating zero.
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
    const auto area = PayloadArea<kEntity16Size>(payload);
    Entity16 entity;
    std::memcpy(&entity, area.data(), sizeof entity);
    // The name may fill its field without a terminating zero, so the search stops at the end of
    // the field.
    const std::size_t nameLength = strnlen(entity.name, sizeof entity.name);
    char fields[160];
    std::snprintf(fields, sizeof fields,
                  "symbol ddId %u major %u minor %u definition %u refSymbol %u flags 0x%02x "
                  "connectionElement %u name ",
                  entity.ddId, entity.majorType, entity.minorType, entity.definitionId,
                  entity.refSymbol, entity.flags, entity.connectionElement);
    return fields + QuoteText(std::string_view(entity.name, nameLength));
}

std::string DescribeElement(std::string_view payload) {
    const auto area = PayloadArea<kElementPayloadSize>(payload);
    char text[120];
    // Bytes 2 and 3 are shown signed, so 0xFF prints as -1; the 16-bit fields are unsigned.
    std::snprintf(text, sizeof text, "element ref %u byte2 %d byte3 %d word4 %u word6 %u",
                  U16At(&area[0]), static_cast<signed char>(area[2]),
                  static_cast<signed char>(area[3]), U16At(&area[4]), U16At(&area[6]));
    return text;
}

std::string DescribeConnection(std::string_view payload) {
    const auto area = PayloadArea<kConnectionPayloadSize>(payload);
    char text[120];
    std::snprintf(text, sizeof text, "connection A %u kind %d C %d D %u E %u", U16At(&area[0]),
                  static_cast<signed char>(area[2]), static_cast<signed char>(area[3]),
                  U16At(&area[4]), U16At(&area[6]));
    return text;
}

std::string DescribeMemoHeader(std::string_view payload) {
    const auto area = PayloadArea<kMemoHeaderPayloadSize>(payload);
    char text[80];
    // The total is the signed 32-bit value in bytes 0 to 3 and the kind the signed 16-bit value in
    // bytes 6 and 7. Bytes 4 and 5 are not printed.
    std::snprintf(text, sizeof text, "memo header total %d kind %d",
                  static_cast<std::int32_t>(U32At(&area[0])),
                  static_cast<std::int16_t>(U16At(&area[6])));
    return text;
}

std::string DescribeWord(const char* what, std::string_view payload) {
    const auto area = PayloadArea<2>(payload);
    return std::string(what) + " " + std::to_string(U16At(area.data()));
}

std::string DescribeContent(const DiagramRecord& record, std::size_t position) {
    // Comes before the switch because a leading record may carry a type number that would
    // otherwise be interpreted.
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
    // A negative expected length means there is nothing to compare with for this type.
    if (expected < 0 || record.length == expected) return "";
    // Symbol records have a second accepted length, the short form; its absent fields print as
    // zeros.
    if (record.type == kRecSymbol && record.length == static_cast<int>(kShortSymbolPayloadSize)) {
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
        // Printed once after an end record, before the first record that follows it. With the end
        // at position 5 and plain records at 6 and 7, only 6 gets the note; were 6 another end
        // record, 7 would get one too. The note alone does not make the result false.
        if (endSeen) {
            out << "note: the records from offset " << record.offset
                << " follow the end record\n";
            endSeen = false;
        }
        char columns[48];
        std::snprintf(columns, sizeof columns, "%8zu %6d %6u %7d  ", record.offset, record.type,
                      record.index, record.length);
        out << columns << DescribeContent(record, i) << DescribeLengthFault(record, i) << '\n';
        if (i >= 2 && record.type == kRecEnd) endSeen = true;
    }
    if (!split.damage.empty()) {
        out << "damaged: " << split.damage << '\n';
        return false;
    }
    // The start is held to the number of records, so a file with none or one gives an empty range
    // and not an iterator past the end. Such a file counts as having no end record.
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
