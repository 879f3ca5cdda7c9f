// The host's repository browser: a tree of the current encyclopedia's contents.
//
//   level 1  the entity classes: Diagram, Symbol, Definition (always these three, in order);
//   level 2  the types of every expanded class that has entities, ascending;
//   level 3  the entities of every expanded type, in the store's key order (name, then ddId);
//   level 4  the other ends of every expanded entity's relationships, in the store's order.
// Deeper levels show nothing. A level shows only the children of nodes that are shown and
// expanded at the level above, in the order of their parents; nodes are numbered from 1.
//
// The entities are read at a refresh (and at the first use); an entity's relationships when
// it is first shown expanded after that, since a refresh that read every relationship of the
// encyclopedia would read most of the store for the few entities a user opens. What is
// expanded is kept across refreshes of one encyclopedia, so an entity that is still there
// stays open, and forgotten when the refresh reads another one. A refresh that cannot read
// the store keeps what the tree showed; relationships that cannot be read show nothing and
// are asked for again.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frame/host/records.h"

namespace kivohost::browser {

inline constexpr int kDeepestLevel = 4;

struct TreeEntity {
    int major = 0;
    int type = 0;
    DdId ddId = 0;
};

struct TreeContent {
    std::string encyclopedia;          // as the current control block names it
    std::vector<TreeEntity> entities;  // in the store's key order
};

using RelatedEnds = std::map<DdId, std::vector<DdId>>;
// The other ends of each given entity's live relationships, in the store's order; false when
// the store could not be read.
using RelatedReader = std::function<bool(const std::vector<DdId>& entities, RelatedEnds* out)>;

// False when the store could not be read whole.
bool ReadTreeContent(TreeContent* content);
bool ReadRelatedEnds(const std::vector<DdId>& entities, RelatedEnds* out);

class BrowserTree {
public:
    explicit BrowserTree(RelatedReader readRelated = ReadRelatedEnds)
        : readRelated_(std::move(readRelated)) {}

    void Load(TreeContent content);
    int NodeCount(int level) const;
    // Expands (open 1) or collapses (open 0) node `node` of `level`; a node that is not shown
    // is passed over.
    void OpenClose(int level, int node, bool open);

private:
    // A shown node: its level-1 class, level-2 (class, type), level-3 or level-4 ddId (with
    // its parent's ddId at level 4).
    struct Node {
        int major = 0;
        int type = 0;
        DdId ddId = 0;
        DdId parent = 0;
    };
    // The entities of one type: content_.entities[begin, end). The store delivers them grouped
    // by class and type, in ascending order, so each type's entities lie side by side and a
    // level shows its nodes without a walk through every entity of the encyclopedia.
    struct TypeRange {
        int major = 0;
        int type = 0;
        std::size_t begin = 0;
        std::size_t end = 0;
    };
    std::vector<Node> NodesAt(int level) const;
    bool IsOpen(int level, const Node& node) const;
    // Reads the relationships of those entities that have not been read since the last Load.
    void ReadMissingRelated(const std::vector<Node>& entities) const;

    RelatedReader readRelated_;
    TreeContent content_;
    mutable RelatedEnds related_;  // read on first need since the last Load
    std::vector<TypeRange> typeRanges_;  // in the order of content_.entities
    std::set<int> openClasses_;
    std::set<std::pair<int, int>> openTypes_;
    std::set<DdId> openEntities_;
    std::set<std::pair<DdId, DdId>> openRelated_;
};

}  // namespace kivohost::browser
