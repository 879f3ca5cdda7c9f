/*
 * Reads a diagram file as a sequence of records, each a fixed header followed by a payload of the
 * length the header states. A caller opens the file, reads records until it meets the end record
 * or a read fails, and picks fields out of the payload area before the next read replaces them. A
 * failed read reports the error and closes the file itself, while after the end record closing is
 * left to the caller. The handle doubles as the open state: HFILE_ERROR means closed.
 */
#include "verify/diagrams/diagram_file_reader.h"

#include <cstring>

#include "frame/host/win32.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/report/report_lines.h"
#include "verify/run/store_failure.h"
#include "verify/run/verify_pass.h"

namespace {

// Messages show an offset whole and split by this value: 70000 appears as 70000, 1 and 4464.
constexpr std::int32_t kOffsetPart = 65536;

// The number of bytes a read delivered; a failed read delivered none.
int BytesRead(UINT result) {
    // _lread signals failure with HFILE_ERROR, which becomes -1 as a signed number and is then
    // counted as 0 bytes.
    const int count = static_cast<int>(result);
    return count < 0 ? 0 : count;
}

void ReportShortHeader(VerifyPass& pass, std::int32_t offset, int got) {
    char text[kReportTextSize];
    PrintMessage(text, kMsgRecordHeaderShort, offset, offset / kOffsetPart, offset % kOffsetPart,
                 kRecordHeaderSize, got);
    ReportError(pass, text);
}

// Which record was being read, after a report about its payload.
void ReportRecordBeingRead(VerifyPass& pass, const DiagramRecordHeader& header) {
    char text[kReportTextSize];
    FormatMessage(text, kReportTextSize - 1, kMsgRecordBeingRead, header.recType, header.recType,
                  static_cast<int>(header.recIndex), static_cast<int>(header.recIndex),
                  header.payloadLength);
    ReportError(pass, text);
}

// The offset passed in is already past the header, so the message gives the place where the
// payload starts.
void ReportShortPayload(VerifyPass& pass, std::int32_t offset, const DiagramRecordHeader& header,
                        int got) {
    char text[kReportTextSize];
    PrintMessage(text, kMsgRecordPayloadShort, offset, offset / kOffsetPart, offset % kOffsetPart,
                 header.payloadLength, got);
    ReportError(pass, text);
    ReportRecordBeingRead(pass, header);
}

// A payload length that the payload area cannot hold: nothing of it is read.
void ReportPayloadTooLong(VerifyPass& pass, std::int32_t offset,
                          const DiagramRecordHeader& header) {
    char text[kReportTextSize];
    PrintMessage(text, kMsgRecordPayloadTooLong, offset, offset / kOffsetPart,
                 offset % kOffsetPart, header.payloadLength, kPayloadAreaSize);
    ReportError(pass, text);
    ReportRecordBeingRead(pass, header);
}

}  // namespace

bool OpenDiagramFile(DiagramFile& file, const char* path, bool throughStore) {
    file.throughStore = throughStore;
    // The control block is kept with the file so that the later error query and the close go to
    // the one that opened it.
    file.controlBlock = KIVODBIO_GetControlBlock();
    file.offset = 0;
    std::memset(file.payload, 0, sizeof file.payload);
    file.handle = throughStore
                      ? KIVODBIO_EncyFileOpen_FileHandle(file.controlBlock, path, kEncyFileRead)
                      : _lopen(path, OF_READ);
    return file.handle != HFILE_ERROR;
}

void ReportDiagramFileNotOpened(VerifyPass& pass, const DiagramFile& file, const char* path) {
    // Only the sign of the returned value is used; the text itself is dropped, so a tiny buffer is
    // enough.
    char storeError[2];
    if (file.throughStore &&
        KIVODBIO_GetLastError(file.controlBlock, storeError, sizeof storeError) > 0) {
        ReportStoreFailure(pass, kMsgStoreFailedDiagramFile, path, HFILE_ERROR);
        return;
    }
    char text[kReportTextSize];
    PrintMessage(text, kMsgDiagramFileNotOpened, path);
    ReportError(pass, text);
}

void CloseDiagramFile(DiagramFile& file) {
    // The early return, with the handle reset below, makes a second close harmless, for instance
    // after a failed read has closed the file.
    if (file.handle == HFILE_ERROR) return;
    if (file.throughStore) {
        KIVODBIO_EncyFileClose_FileHandle(file.controlBlock, file.handle);
    } else {
        _lclose(file.handle);
    }
    file.handle = HFILE_ERROR;
}

bool IsDiagramFileOpen(const DiagramFile& file) { return file.handle != HFILE_ERROR; }

bool ReadDiagramRecord(VerifyPass& pass, DiagramFile& file, DiagramRecordHeader& header) {
    unsigned char bytes[kRecordHeaderSize];
    const int gotHeader = BytesRead(_lread(file.handle, bytes, sizeof bytes));
    // Reaching the physical end of the file gives 0 bytes and counts as a short header too: a file
    // is complete only if its end record comes first.
    if (gotHeader < kRecordHeaderSize) {
        ReportShortHeader(pass, file.offset, gotHeader);
        CloseDiagramFile(file);
        return false;
    }
    file.offset += kRecordHeaderSize;
    RecordHeaderLayout layout;
    std::memcpy(&layout, bytes, sizeof layout);
    header.recType = layout.recType;
    header.recIndex = layout.recIndex;
    header.payloadLength = layout.payloadLength;

    // Cleared before the length is looked at, so that a record without payload does not show the
    // bytes of the one before it.
    std::memset(file.payload, 0, sizeof file.payload);
    if (header.payloadLength == 0) return true;
    // This test must precede the read: a negative length turned into UINT would become a huge
    // count, -1 for example 4294967295, and overrun the payload area.
    if (header.payloadLength < 0 || header.payloadLength > kPayloadAreaSize) {
        ReportPayloadTooLong(pass, file.offset, header);
        CloseDiagramFile(file);
        return false;
    }
    const int gotPayload = BytesRead(
        _lread(file.handle, file.payload, static_cast<UINT>(header.payloadLength)));
    if (gotPayload < header.payloadLength) {
        ReportShortPayload(pass, file.offset, header, gotPayload);
        CloseDiagramFile(file);
        return false;
    }
    // The offset moves on only after a complete payload, and so stays at the payload's start in
    // the failure reports above.
    file.offset += header.payloadLength;
    return true;
}

void CheckRecordLength(VerifyPass& pass, int type, int expected, int actual) {
    if (actual == expected) return;
    char text[kReportTextSize];
    PrintMessage(text, kMsgRecordLength, type, actual, expected);
    ReportError(pass, text);
}

std::uint16_t PayloadWord(const DiagramFile& file, int offset) {
    // The low byte comes first: bytes 34 12 (hex) give 0x1234.
    return static_cast<std::uint16_t>(file.payload[offset] | (file.payload[offset + 1] << 8));
}

std::int32_t PayloadLong(const DiagramFile& file, int offset) {
    // The words are joined as unsigned values, so that shifting a high word with its top bit set
    // is well defined; bytes FE FF FF FF give -2 after the final cast.
    const std::uint32_t value = static_cast<std::uint32_t>(PayloadWord(file, offset)) |
                                (static_cast<std::uint32_t>(PayloadWord(file, offset + 2)) << 16);
    return static_cast<std::int32_t>(value);
}

std::int8_t PayloadSignedByte(const DiagramFile& file, int offset) {
    return static_cast<std::int8_t>(file.payload[offset]);
}

ConnectionFields ReadConnectionFields(const DiagramFile& file) {
    ConnectionLayout layout;
    // Copied whole whatever the record's length was; fields that a short payload lacks read as 0
    // from the cleared area.
    std::memcpy(&layout, file.payload, sizeof layout);
    return ConnectionFields{layout.a, layout.kind, layout.c, layout.d, layout.e};
}

void ReadSymbolPayload(const DiagramFile& file, int length, Entity16& symbol) {
    std::memset(&symbol, 0, sizeof symbol);
    // The count is held between 0 and the layout's size: a length of 100 copies 100 bytes and
    // leaves the rest zero, a length of 500 copies 414.
    const int count = length < 0 ? 0 : (length < kSymbolPayloadSize ? length : kSymbolPayloadSize);
    std::memcpy(&symbol, file.payload, static_cast<std::size_t>(count));
}
