/*
 * Assembles a symbol's memo from a header record and the chunks that follow it. The header sets
 * the total and empties the text, and each chunk appends until the text is as long as the total.
 * PeekSymbolMemo runs the same two steps on a DiagramMemo of its own and then rewinds, so the
 * caller meets those records again in its normal reading.
 */
#include "verify/diagrams/diagram_memo.h"
#include "verify/run/verify_pass.h"

#include <cstring>

#include "frame/host/win32.h"

void TakeMemoHeader(DiagramMemo& memo, const DiagramFile& file) {
    memo.memoTotal = PayloadLong(file, 0);
    memo.memoKind = static_cast<std::int16_t>(PayloadWord(file, 6));
    if (memo.memoKind == kMemoKindSymbol) memo.text[0] = '\0';
}

bool TakeMemoChunk(DiagramMemo& memo, const DiagramFile& file, int payloadLength) {
    if (memo.memoKind != kMemoKindSymbol) return false;
    constexpr std::int32_t kTextMax = static_cast<std::int32_t>(kMemoBufferSize) - 1;
    // The append position is the length of the text so far, so a zero byte inside a chunk ends the
    // text there. With a total of 300 and room in the buffer, a full first chunk adds 255 bytes
    // and the next at most 45.
    const std::int32_t current = static_cast<std::int32_t>(strnlen(memo.text, kTextMax));
    std::int32_t count = memo.memoTotal - current;
    if (count > kMemoChunkMax) count = kMemoChunkMax;
    if (count > payloadLength) count = payloadLength;
    if (count > kTextMax - current) count = kTextMax - current;
    if (count > 0) {
        std::memcpy(memo.text + current, file.payload, static_cast<std::size_t>(count));
        memo.text[current + count] = '\0';
    }
    return static_cast<std::int32_t>(strnlen(memo.text, kTextMax)) == memo.memoTotal;
}

bool PeekSymbolMemo(VerifyPass& pass, DiagramFile& file, char* text) {
    const LONG position = _llseek(file.handle, 0, FILE_CURRENT);
    if (position < 0) return false;
    // Reading ahead overwrites the payload and moves the offset, and the caller is still working
    // on the current record.
    const std::int32_t offset = file.offset;
    unsigned char payload[kPayloadAreaSize];
    std::memcpy(payload, file.payload, sizeof payload);

    DiagramMemo memo;
    memo.text = text;
    DiagramRecordHeader header{};
    while (true) {
        if (!ReadDiagramRecord(pass, file, header)) return false;
        if (header.recType == kRecSymbol || header.recType == kRecEnd) break;
        if (header.recType == kRecMemoHeader) TakeMemoHeader(memo, file);
        if (header.recType == kRecMemoChunk) TakeMemoChunk(memo, file, header.payloadLength);
    }
    file.offset = offset;
    std::memcpy(file.payload, payload, sizeof payload);
    if (_llseek(file.handle, position, FILE_BEGIN) == position) return true;
    // Reading on from elsewhere would skip or repeat records.
    CloseDiagramFile(file);
    return false;
}
