// The host's global records that Getlp(n) hands out by number. Offsets are a binary interface
// like those of records.h: packed, integers little-endian, pointers 4 bytes. Bytes that the
// module does not name belong to the host.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/host/records.h"

constexpr int kGlobalRecordSession = 65;
constexpr int kGlobalRecordPaths = 69;

constexpr std::size_t kGlobalTableASize = 20020;
constexpr std::size_t kGlobalTableBSize = 2700;

#pragma pack(push, 1)

// Record 65: what the host hands to its encyclopedia-wide operations.
struct GlobalSessionRecord {
    std::uint8_t hostBytes0[2543];
    std::int32_t keyPropagationValue;  // first argument of DoFksForEncyclopedia
    std::uint8_t hostBytes2547[2037];
    unsigned char* hostTableA;         // kGlobalTableASize bytes, handed to KivoVerify
    unsigned char* hostTableB;         // kGlobalTableBSize bytes, handed to KivoVerify
};
static_assert(sizeof(GlobalSessionRecord) == 4592);
static_assert(offsetof(GlobalSessionRecord, keyPropagationValue) == 2543);
static_assert(offsetof(GlobalSessionRecord, hostTableA) == 4584);
static_assert(offsetof(GlobalSessionRecord, hostTableB) == 4588);

constexpr std::size_t kGlobalNoteSize = 553;

// Record 69: texts naming the open encyclopedia.
struct GlobalPathsRecord {
    std::uint8_t hostBytes0[48];
    char reorganizeNote[kGlobalNoteSize];  // second text of Reorganize_dB3_Databases
    char encyclopediaPath[kStorePathSize]; // as the store names it; writable
};
static_assert(sizeof(GlobalPathsRecord) == 601 + kStorePathSize);
static_assert(offsetof(GlobalPathsRecord, reorganizeNote) == 48);
static_assert(offsetof(GlobalPathsRecord, encyclopediaPath) == 601);

#pragma pack(pop)
