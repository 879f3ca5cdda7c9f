// The work tables of one verification pass: allocated before the scan, released with the
// pass (VerifyPass). Each has a fixed capacity; whoever fills a table checks it.
#pragma once

#include <cstdint>

#include "frame/host/records.h"
#include "frame/host/win32.h"

// Relationships that the relationship phase queues for deletion.
struct RelRepairList {
    static constexpr int kCapacity = 30000;
    DdId fromEnd[kCapacity];
    DdId toEnd[kCapacity];
    std::uint16_t relType[kCapacity];
    int count;
};

// Symbols that the scan queues for deletion after its iteration.
struct SymbolDeleteList {
    static constexpr int kCapacity = 10000;
    DdId ddId[kCapacity];
    int count;
};

// The relationships of the entity being checked.
struct EntityRelations {
    static constexpr int kCapacity = 100000;
    DdId otherEnd[kCapacity];
    std::uint16_t relType[kCapacity];
};

// Bits of SymbolTally::flags.
constexpr std::uint32_t kTallyInStore = 1;
constexpr std::uint32_t kTallyInFile = 2;
constexpr std::uint32_t kTallyInTwoDiagrams = 4;
constexpr std::uint32_t kTallyTypeHasProperties = 8;
constexpr std::uint32_t kTallyReported = 16;

// One symbol as seen in the store and in diagram files, with its property counts.
struct SymbolTally {
    DdId symbolId;
    DdId diagramId;           // 0: created from the store side
    std::uint16_t symbolMinorType;
    std::uint16_t storeEmpty;
    std::uint16_t storeFilled;
    std::uint16_t fileEmpty;
    std::uint16_t fileFilled;
    std::uint32_t flags;
};

struct SymbolTallies {
    static constexpr int kCapacity = 100000;
    SymbolTally entry[kCapacity];
    int count;
};

struct MemoRefEntry {
    DdId ddId;
    std::int32_t refNumber;
};

struct MemoRefTable {
    static constexpr int kCapacity = 30000;
    MemoRefEntry entry[kCapacity];
    int count;
};

struct GuidEntry {
    DdId ddId;
    UUID guid;
};

struct GuidTable {
    static constexpr int kCapacity = 30000;
    GuidEntry entry[kCapacity];
    int count;
};
