/*
 * Walks the bytes from header to header, each payload length giving the place of the next header,
 * and stops at the first record it cannot take whole. The records before that point stay in the
 * result next to the description of the damage. Empty input gives no records and no damage.
 */
#include "cli/diagram_files/diagram_file_reader.h"

#include <cstring>

#include "frame/host/diagram_file_format.h"

namespace kivocli {

namespace {

std::string DescribeRecord(const DiagramRecord& record) {
    return "record type " + std::to_string(record.type) + " index " +
           std::to_string(record.index) + " at offset " + std::to_string(record.offset);
}

}  // namespace

DiagramRecords SplitDiagramRecords(std::string_view bytes) {
    DiagramRecords result;
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        const std::size_t left = bytes.size() - offset;
        if (left < sizeof(RecordHeaderLayout)) {
            result.damage = "offset " + std::to_string(offset) +
                            ": the file ends inside a record header (" + std::to_string(left) +
                            " of 6 bytes)";
            return result;
        }
        RecordHeaderLayout header;
        // Copied out because a header can start at an odd offset, after a payload of odd length.
        std::memcpy(&header, bytes.data() + offset, sizeof header);
        DiagramRecord record;
        record.offset = offset;
        record.type = header.recType;
        record.index = header.recIndex;
        record.length = header.payloadLength;
        const std::size_t payloadOffset = offset + sizeof header;
        // Must come before the cast to size_t below, which would turn a negative length into a
        // huge one.
        if (record.length < 0) {
            result.damage = "offset " + std::to_string(offset) + ": " + DescribeRecord(record) +
                            " has a negative payload length " + std::to_string(record.length);
            return result;
        }
        if (record.length > kPayloadAreaSize) {
            result.damage = "offset " + std::to_string(offset) + ": " + DescribeRecord(record) +
                            " has a payload length " + std::to_string(record.length) +
                            ", more than the " + std::to_string(kPayloadAreaSize) +
                            " bytes a reader holds";
            return result;
        }
        const auto length = static_cast<std::size_t>(record.length);
        // Cannot wrap below zero, as the header check has shown that payloadOffset is within the
        // bytes.
        const std::size_t available = bytes.size() - payloadOffset;
        if (available < length) {
            result.damage = "offset " + std::to_string(payloadOffset) +
                            ": the file ends inside the payload of " + DescribeRecord(record) +
                            " (" + std::to_string(available) + " of " + std::to_string(length) +
                            " bytes)";
            return result;
        }
        // The view copies nothing, so the caller's bytes must outlive the records.
        record.payload = bytes.substr(payloadOffset, length);
        result.records.push_back(record);
        // Moves on by at least the header's 6 bytes, so empty payloads cannot stall the loop: a
        // record at 0 with length 4 puts the next at 10.
        offset = payloadOffset + length;
    }
    return result;
}

}  // namespace kivocli
