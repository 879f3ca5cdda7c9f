// What FK propagation reads, read from the store's database with a few queries of its own
// instead of a store call for every relationship record, entity and memo: at the design's
// capacity a propagation walks tens of thousands of symbols, and the store's per-call cost
// made it take minutes. Every read sees what the store's own calls on the same block see
// (the same connection and read snapshot), gives the same values in the same order, and is
// timed as the store's I/O.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "frame/host/records.h"
#include "host/store/store_database.h"

namespace kivohost::propagation {

// kFailed also when the entity's memo reference finds no memo, as the store's memo call
// fails then: nothing is decided from what could not be read.
enum class Lookup { kFound, kMissing, kFailed };

// One entity as the propagation looks at it: its record's class, type and name, and (where
// asked for) its memo as the store's memo call delivers it, cut at the memo limit.
struct EntityFacts {
    Lookup found = Lookup::kMissing;
    DdId ddId = 0;  // given by ReadRelatedFacts only: the record's other end
    int major = 0;
    int minor = 0;
    std::string name;
    std::string memo;
};

// A line's two ends as the definitions they stand for: the line begins at a symbol of
// `child` and ends at a symbol of `parent` (0 where a symbol stands for no one definition).
// The facts leave out the memos.
struct LineTables {
    DdId child = 0;
    DdId parent = 0;
    EntityFacts childFacts;
    EntityFacts parentFacts;
};

class PropagationReading {
public:
    explicit PropagationReading(store::Database& db) : db_(db) {}

    // The lines of every diagram of `diagramType` whose begin and end each lead to exactly
    // one symbol: diagrams in the store's key order, lines in the order of the diagram's
    // records. False when the store failed.
    bool ReadLines(int diagramType, std::vector<LineTables>* lines);
    // For each of `from`, the other ends of its live records of one type, in the store's
    // order, with their facts and memos; an entity without such records maps to none. One
    // query for all: a propagation at capacity has thousands of parents.
    bool ReadRelatedFacts(const std::vector<DdId>& from, int type,
                          std::map<DdId, std::vector<EntityFacts>>* out);
    // The entities (with their memos when `withMemo`), in one query; those not in the store
    // are left out.
    bool ReadEntities(const std::vector<DdId>& ddIds, bool withMemo,
                      std::map<DdId, EntityFacts>* out);
    // The store's line state (store_schema.h); none in a store without it.
    bool ReadLineState(std::optional<std::int64_t>* state);
    EntityFacts ReadEntity(DdId ddId);

private:
    store::Database& db_;
};

}  // namespace kivohost::propagation
