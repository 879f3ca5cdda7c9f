// The host's diagram file: one diagram's symbols, connections and symbol memos as a sequence
// of records. Each record is a 6-byte header followed by its payload; all numbers are
// little-endian. The module reads these files and the kivo command writes and lists them:
// both take the layout, the type codes and the limits from here.
//
// The first two records of a file are leading records of any type, not interpreted; then
// come records in any order up to the end record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/host/records.h"

// Record types that are interpreted; every other type is skipped.
enum DiagramRecordType : int {
    kRecLeading = 1,             // 4 bytes, not interpreted
    kRecLeadingSecond = 2,       // 2 bytes, not interpreted; what a writer puts second
    kRecHighestSymbol = 7,       // 2 bytes: the highest symbol xpEnt number of the file
    kRecHighestElement = 9,      // 2 bytes: the highest element index (records 51 and 52)
    kRecWideHeader = 17,         // 22 bytes, not interpreted
    kRecNameContinuation = 49,   // characters appended to the next symbol's name
    kRecSymbol = 50,             // the symbol's entity in the 16-bit layout (Entity16)
    kRecElement = 51,            // ElementLayout
    kRecConnection = 52,         // ConnectionLayout; belongs to the symbol record before it
    kRecMemoHeader = 60,         // MemoHeaderLayout: total length and kind of the memo
    kRecMemoChunk = 61,          // up to kMemoChunkMax bytes of memo text
    kRecEnd = 255,               // no payload
};

#pragma pack(push, 1)

struct RecordHeaderLayout {
    std::int16_t recType;
    std::uint16_t recIndex;       // symbol records: xpEnt number; records 51, 52: element index
    std::int16_t payloadLength;   // bytes of payload that follow; 0: none
};
static_assert(sizeof(RecordHeaderLayout) == 6);
static_assert(offsetof(RecordHeaderLayout, recType) == 0);
static_assert(offsetof(RecordHeaderLayout, recIndex) == 2);
static_assert(offsetof(RecordHeaderLayout, payloadLength) == 4);

struct ElementLayout {
    std::uint16_t ref;            // index of another element, kNoReference for none
    std::int8_t byte2;
    std::int8_t byte3;
    std::uint16_t word4;
    std::uint16_t word6;
};
static_assert(sizeof(ElementLayout) == 8);
static_assert(offsetof(ElementLayout, ref) == 0);
static_assert(offsetof(ElementLayout, byte2) == 2);
static_assert(offsetof(ElementLayout, byte3) == 3);
static_assert(offsetof(ElementLayout, word4) == 4);
static_assert(offsetof(ElementLayout, word6) == 6);

struct ConnectionLayout {
    std::uint16_t a;              // index of another element, kNoReference for none
    std::int8_t kind;             // connection kind; 20 to 25 are known
    std::int8_t c;                // shown in messages only
    std::uint16_t d;              // xpEnt number of the symbol at the other end
    std::uint16_t e;              // index of an element, kNoReference for none
};
static_assert(sizeof(ConnectionLayout) == 8);
static_assert(offsetof(ConnectionLayout, a) == 0);
static_assert(offsetof(ConnectionLayout, kind) == 2);
static_assert(offsetof(ConnectionLayout, c) == 3);
static_assert(offsetof(ConnectionLayout, d) == 4);
static_assert(offsetof(ConnectionLayout, e) == 6);

struct MemoHeaderLayout {
    std::int32_t memoTotal;       // length of the text the following chunks carry
    std::int16_t hostWord4;       // not interpreted
    std::int16_t memoKind;        // kMemoKindSymbol: the symbol's own memo
};
static_assert(sizeof(MemoHeaderLayout) == 8);
static_assert(offsetof(MemoHeaderLayout, memoTotal) == 0);
static_assert(offsetof(MemoHeaderLayout, hostWord4) == 4);
static_assert(offsetof(MemoHeaderLayout, memoKind) == 6);

#pragma pack(pop)

constexpr int kRecordHeaderSize = sizeof(RecordHeaderLayout);
// The largest payload a reader holds. A record that claims more, or a negative length,
// cannot be read: verification ends the file there, and so does every listing of it.
constexpr int kPayloadAreaSize = 512;
constexpr int kSymbolPayloadSize = kEntity16Size;
constexpr int kShortSymbolPayloadSize = 406;   // an older symbol record, accepted as well
constexpr int kElementPayloadSize = sizeof(ElementLayout);
constexpr int kConnectionPayloadSize = sizeof(ConnectionLayout);
constexpr int kMemoHeaderPayloadSize = sizeof(MemoHeaderLayout);
constexpr int kMemoChunkMax = 255;
constexpr int kMemoKindSymbol = 1;
// A 16-bit reference to a symbol or element that refers to none.
constexpr unsigned kNoReference = 0xFFFF;
static_assert(kSymbolPayloadSize <= kPayloadAreaSize);

// The payload length of a header record type (types 1 to 10, 16 to 18), or -1 for a type
// that is not one.
constexpr int HeaderRecordLength(int type) {
    if (type == kRecLeading) return 4;
    if (type == kRecWideHeader) return 22;
    if ((type >= 2 && type <= 10) || type == 16 || type == 18) return 2;
    return -1;
}

// The payload length verification expects of a record after the leading two, or -1 when it
// checks none (a symbol record may also have kShortSymbolPayloadSize).
constexpr int ExpectedPayloadLength(int type) {
    switch (type) {
        case kRecSymbol: return kSymbolPayloadSize;
        case kRecElement: return kElementPayloadSize;
        case kRecConnection: return kConnectionPayloadSize;
        case kRecEnd: return 0;
        default: return HeaderRecordLength(type);
    }
}
