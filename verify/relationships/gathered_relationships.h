// Every live relationship record of the store, read in one walk at the start of the scan and
// kept in memory with the walk's order, so that the scan's lookups of one entity's or one
// symbol's records need no statement of their own, and the relationship phase no walk of its
// own. The records answer for the store only while this process has changed nothing in it
// since they were read; after a change every lookup says so, and the caller reads the store
// as before.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "frame/host/records.h"

struct GatheredRecord {
    DdId fromEnd;
    DdId toEnd;
    std::uint16_t relType;
};

// The records of one pass, once read.
struct GatheredRelationships {
    bool current = false;
    std::uint32_t changeCount = 0;   // the store's change count when the records were read
    bool deletedPassedOver = false;  // records marked deleted were read and left out
    // Ordered by from-end, then type, then other end: one entity's records of one type lie
    // together, in the order in which the store's masked reads deliver them.
    std::vector<GatheredRecord> records;
    // The walk's order: the place in `records` of each record, as the walk delivered them.
    std::vector<std::uint32_t> walkOrder;
};

// Reads every live record once and keeps it, in place of what was kept before. A failed read
// keeps nothing: the lookups then read the store, which reports the failure where it matters.
void GatherRelationships(GatheredRelationships& gathered);

// Takes one record (from-end, to-end, type); false stops the walk.
using GatheredRecordVisitor = std::function<bool(DdId, DdId, std::uint16_t)>;

// Hands the gathered records to `visit` in the order in which a walk over every record of the
// store delivers them, until it returns false. False, having handed nothing, when they cannot
// stand for that walk: they do not answer for the store, or the walk delivers records marked
// deleted (deletedDelivered) and the gathering passed some over.
bool WalkGatheredRecords(const GatheredRelationships& gathered, bool deletedDelivered,
                         const GatheredRecordVisitor& visit);

// The other ends of all keyEnd's records of relType in the store's order (ascending other
// end); false when the gathered records do not answer for the store.
bool GatheredOtherEnds(const GatheredRelationships& gathered, DdId keyEnd, int relType,
                       std::vector<DdId>* otherEnds);

// Copies the other ends of keyEnd's first records of relType in the store's order (ascending
// other end), up to capacity of them; returns the number copied, -1 when the gathered records
// do not answer for the store.
int CopyGatheredOtherEnds(const GatheredRelationships& gathered, DdId keyEnd, int relType,
                          DdId* otherEnds, int capacity);

// The number of records from fromEnd to toEnd of relType among the first readLimit records of
// fromEnd of relType; -1 when the gathered records do not answer for the store.
int CountGatheredRecords(const GatheredRelationships& gathered, DdId fromEnd, DdId toEnd,
                         int relType, int readLimit);

// Copies keyEnd's records of every type that a type mask can select, in the store's order
// (other end, then type), up to capacity of them; *more tells whether more were left over.
// Returns the number copied, -1 when the gathered records do not answer for the store.
int CopyGatheredRecords(const GatheredRelationships& gathered, DdId keyEnd, DdId* otherEnds,
                        std::uint16_t* relTypes, int capacity, bool* more);
