// Indexes over the pass's work tables that grow one entry at a time (the symbol tallies, the
// memo references and the GUIDs), so that a lookup does not walk the whole table. An index
// follows its table: before each lookup it takes the entries appended since the last one,
// and it starts afresh when the table was replaced or emptied. Lookups give the entries in
// table order, as a walk from the first entry would meet them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "frame/host/records.h"
#include "frame/host/win32.h"

// The first entry of each ddId, and every entry of each key, of a table. IdOf gives an
// entry's ddId, KeyOf its key.
template <typename Entry, typename Key, typename KeyHash, DdId (*IdOf)(const Entry&),
          Key (*KeyOf)(const Entry&)>
class EntryIndex {
public:
    // Takes the table's entries that are not indexed yet.
    template <typename Table>
    void Follow(const Table& table) {
        if (&table != table_ || table.count < indexed_) {
            Release();
            table_ = &table;
        }
        for (; indexed_ < table.count; ++indexed_) {
            const Entry& entry = table.entry[indexed_];
            firstById_.emplace(IdOf(entry), indexed_);
            byKey_[KeyOf(entry)].push_back(indexed_);
        }
    }
    // The position of the first entry of ddId, or -1.
    int FirstOf(DdId ddId) const {
        const auto found = firstById_.find(ddId);
        return found != firstById_.end() ? found->second : -1;
    }
    // The positions of the entries with the key, ascending; null when none has it.
    const std::vector<int>* WithKey(const Key& key) const {
        const auto found = byKey_.find(key);
        return found != byKey_.end() ? &found->second : nullptr;
    }
    void Release() {
        table_ = nullptr;
        indexed_ = 0;
        firstById_ = {};
        byKey_ = {};
    }

private:
    const void* table_ = nullptr;
    int indexed_ = 0;
    std::unordered_map<DdId, int> firstById_;
    std::unordered_map<Key, std::vector<int>, KeyHash> byKey_;
};

// A GUID as the index's key: its bytes, compared as the plain search compares them.
struct GuidKey {
    UUID guid;
    bool operator==(const GuidKey& other) const {
        return std::memcmp(&guid, &other.guid, sizeof guid) == 0;
    }
};

struct GuidKeyHash {
    std::size_t operator()(const GuidKey& key) const {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&key.guid);
        std::size_t hash = 2166136261u;
        for (std::size_t i = 0; i < sizeof key.guid; ++i) hash = (hash ^ bytes[i]) * 16777619u;
        return hash;
    }
};

struct SymbolTally;
struct MemoRefEntry;
struct GuidEntry;

DdId TallySymbolId(const SymbolTally& tally);
DdId TallyDiagramKey(const SymbolTally& tally);
DdId MemoReferenceId(const MemoRefEntry& entry);
std::int32_t MemoReferenceKey(const MemoRefEntry& entry);
DdId GuidEntryId(const GuidEntry& entry);
GuidKey GuidEntryKey(const GuidEntry& entry);

// Tallies are found by symbol; their key groups them by diagram.
using TallyIndex = EntryIndex<SymbolTally, DdId, std::hash<DdId>, TallySymbolId, TallyDiagramKey>;
using MemoRefIndex = EntryIndex<MemoRefEntry, std::int32_t, std::hash<std::int32_t>,
                                MemoReferenceId, MemoReferenceKey>;
using GuidIndex = EntryIndex<GuidEntry, GuidKey, GuidKeyHash, GuidEntryId, GuidEntryKey>;

// The indexes of one pass, over its tables.
struct TableIndexes {
    TallyIndex tallies;
    MemoRefIndex memoReferences;
    GuidIndex guids;
};
