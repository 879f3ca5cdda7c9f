// The memo texts that a diagram file carries after its symbol records: a memo header gives
// the total length and the kind of the memo, the chunks after it carry the text. Only the
// symbol's own memo (kind 1) is assembled.
#pragma once

#include <cstdint>

#include "verify/diagrams/diagram_file_reader.h"

struct VerifyPass;

// The assembly of one memo. `text` is the caller's buffer of kMemoBufferSize bytes; the text
// never grows beyond kMemoBufferSize - 1 characters, so a memo whose total is larger never
// completes.
struct DiagramMemo {
    std::int32_t memoTotal = 0;
    int memoKind = 0;              // 0 before any memo header: chunks are ignored
    char* text = nullptr;
};

// A memo header record in file.payload: a symbol memo starts afresh with an empty text.
void TakeMemoHeader(DiagramMemo& memo, const DiagramFile& file);
// A memo chunk of payloadLength bytes in file.payload: appends what the memo still lacks, at
// most 255 bytes and never more than the chunk holds. True when the symbol memo is complete
// after it.
bool TakeMemoChunk(DiagramMemo& memo, const DiagramFile& file, int payloadLength);

// Assembles into `text` (kMemoBufferSize bytes) the memo of the symbol whose record was read
// last, reading ahead to the next symbol record or the end record, and puts the file back
// where it was (position, offset and payload). False when the position cannot be noted, or
// when a read fails or the position cannot be restored: then the file is closed.
bool PeekSymbolMemo(VerifyPass& pass, DiagramFile& file, char* text);
