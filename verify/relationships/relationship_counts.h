// The records of a hub: an entity with many relationships of one type, such as a data store
// that every table definition keeps itself in. Counting the records between two ends reads
// the key end's records up to the other end, so counting against a hub for each of its
// partners would read its records again and again; the hub's records are kept instead, for
// as long as nothing in the store changes.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "frame/host/records.h"

// A key end's records of one type need at least this many reads before they are kept.
constexpr int kHubRecordReads = 32;

// The kept lists of one pass.
struct HubRecords {
    std::uint32_t changeCount = 0;  // the store's change count when the lists were read
    std::unordered_map<std::uint64_t, std::vector<DdId>> otherEnds;
};

// The number of records from fromEnd to toEnd of relType among the first readLimit records of
// fromEnd, when fromEnd's records of relType are kept; -1 when they are not.
int CountKeptRecords(HubRecords& kept, DdId fromEnd, DdId toEnd, int relType, int readLimit);

// Keeps the other ends of fromEnd's records of relType, in the order the store delivered
// them, which must be ascending; a list out of order is not kept.
void KeepHubRecords(HubRecords& kept, DdId fromEnd, int relType, std::vector<DdId> otherEnds);
