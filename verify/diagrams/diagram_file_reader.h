// Reading a diagram file record by record (the layout: frame/host/diagram_file_format.h).
// The reader keeps the payload of the record read last in a fixed area and the file offset
// of the next record, which only its failure messages show.
#pragma once

#include <cstdint>

#include "frame/host/diagram_file_format.h"
#include "frame/host/kivo_store.h"
#include "frame/host/records.h"

struct VerifyPass;

struct DiagramRecordHeader {
    int recType;          // sign-extended
    unsigned recIndex;    // xpEnt number of a symbol record; element index of records 51, 52
    int payloadLength;    // sign-extended; 0: no payload
};

// One open diagram file.
struct DiagramFile {
    HFILE handle = HFILE_ERROR;
    bool throughStore = false;     // opened with the store's file calls, closed with them
    ControlBlock* controlBlock = nullptr;
    std::int32_t offset = 0;       // of the next record
    // The payload of the record read last; the bytes behind it are 0, so that a payload
    // shorter than its type's layout reads as 0 in the fields it lacks.
    unsigned char payload[kPayloadAreaSize] = {};
};

// The fields of a connection record's payload.
struct ConnectionFields {
    unsigned a;       // index of another element, kNoReference for none
    int kind;         // connection kind; 20 to 25 are known
    int c;            // shown in messages only
    unsigned d;       // xpEnt number of the symbol at the other end
    unsigned e;       // index of an element, kNoReference for none
};

// Opens the file for reading: through the store's file calls on the current control block
// when `throughStore`, else through the platform. False when it cannot be opened.
bool OpenDiagramFile(DiagramFile& file, const char* path, bool throughStore);
// Reports a file that OpenDiagramFile could not open: a finding when the file is not there,
// a store failure (the pass fails) when the store could not read it.
void ReportDiagramFileNotOpened(VerifyPass& pass, const DiagramFile& file, const char* path);
// Closes an open file through the interface that opened it; a closed file is left alone.
void CloseDiagramFile(DiagramFile& file);
bool IsDiagramFileOpen(const DiagramFile& file);

// Reads the next record: its header into `header` and its payload into file.payload. A
// short header or payload, or a payload length outside 0 to kPayloadAreaSize, is reported
// as an error, closes the file and returns false; the caller then takes the file as ended.
bool ReadDiagramRecord(VerifyPass& pass, DiagramFile& file, DiagramRecordHeader& header);

// Reports a record whose payload length is not the one its type has.
void CheckRecordLength(VerifyPass& pass, int type, int expected, int actual);

// Little-endian fields of the payload area at a byte offset (offset + width within it).
std::uint16_t PayloadWord(const DiagramFile& file, int offset);
std::int32_t PayloadLong(const DiagramFile& file, int offset);
std::int8_t PayloadSignedByte(const DiagramFile& file, int offset);

ConnectionFields ReadConnectionFields(const DiagramFile& file);
// The symbol record's payload of `length` bytes as a 16-bit entity: a shorter payload is
// zero-filled, a longer one cut to the layout's 414 bytes.
void ReadSymbolPayload(const DiagramFile& file, int length, Entity16& symbol);
