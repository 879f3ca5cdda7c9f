// The record layout of diagram files: a 6-byte header (16-bit signed type, 16-bit unsigned
// index, 16-bit signed payload length, little-endian) followed by the payload.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kivocli {

constexpr std::size_t kRecordHeaderSize = 6;

enum DiagramRecordType : std::int16_t {
    kRecLeading = 1,           // the first leading record (4 bytes, not interpreted)
    kRecLeadingSecond = 2,     // the second leading record (2 bytes, not interpreted)
    kRecHighestSymbol = 7,     // 16-bit: the highest symbol xpEnt number
    kRecHighestElement = 9,    // 16-bit: the highest element index
    kRecNameContinuation = 49, // characters appended to the next symbol's name
    kRecSymbol = 50,           // the symbol's entity in the 16-bit layout
    kRecElement = 51,
    kRecConnection = 52,
    kRecMemoHeader = 60,
    kRecMemoChunk = 61,
    kRecEnd = 255,
};

constexpr std::size_t kElementPayloadSize = 8;
constexpr std::size_t kConnectionPayloadSize = 8;
constexpr std::size_t kMemoHeaderPayloadSize = 8;
constexpr std::size_t kMemoChunkMax = 255;
constexpr std::size_t kShortSymbolPayloadSize = 406;  // accepted besides the full 414
constexpr std::int16_t kMemoKindSymbol = 1;

// The payload length that verification expects of a record type, or -1 when it checks none.
int ExpectedPayloadLength(int type);

}  // namespace kivocli
