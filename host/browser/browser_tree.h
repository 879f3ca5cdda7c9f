// The host's repository browser: a tree of the current encyclopedia's contents.
//
//   level 1  the entity classes: Diagram, Symbol, Definition (always these three, in order);
//   level 2  the types of every expanded class that has entities, ascending;
//   level 3  the entities of every expanded type, in the store's key order (name, then ddId);
//   level 4  the other ends of every expanded entity's relationships, in the store's order.
// Deeper levels show nothing. A level shows only the children of nodes that are shown and
// expanded at the level above, in the order of their parents; nodes are numbered from 1.
//
// The entities are read at a refresh (and at the first use), whole the first time and after
// that only those the store's journal names as changed (tree_content.h); an entity's
// relationships when it is first shown expanded after it was last read, since a refresh that
// read every relationship of the encyclopedia would read most of the store for the few
// entities a user opens. What is expanded is kept across refreshes of one encyclopedia, so an
// entity that is still there stays open, and forgotten when the refresh reads another one. A
// refresh that cannot read the store keeps what the tree showed; relationships that cannot be
// read show nothing and are asked for again.
//
// Each level's nodes are kept until what they derive from changes: the content, what is
// expanded at a level above, or (level 4) the relationships read. At the design's capacity a
// level shows tens of thousands of entities, and building every level above again for each
// count and each expansion cost a user's look through the tree a quarter of a second.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frame/host/records.h"
#include "host/browser/tree_content.h"

namespace kivohost::browser {

inline constexpr int kDeepestLevel = 4;

using RelatedEnds = std::map<DdId, std::vector<DdId>>;
// The other ends of each given entity's live relationships, in the store's order, and the
// store's journal position after they were read (left as it is in a store without a journal);
// false when the store could not be read.
using RelatedReader = std::function<bool(const std::vector<DdId>& entities, RelatedEnds* out,
                                         store::JournalPosition* readAt)>;

KIVO_HOST_CPP bool ReadRelatedEnds(const std::vector<DdId>& entities, RelatedEnds* out,
                                   store::JournalPosition* readAt);

// A node as a level shows it: its level-1 class, level-2 (class, type), level-3 or level-4
// ddId (with its parent's ddId at level 4).
struct TreeNode {
    int major = 0;
    int type = 0;
    DdId ddId = 0;
    DdId parent = 0;

    bool operator==(const TreeNode& other) const {
        return major == other.major && type == other.type && ddId == other.ddId &&
               parent == other.parent;
    }
};

class KIVO_HOST_CPP BrowserTree {
public:
    explicit BrowserTree(RelatedReader readRelated = ReadRelatedEnds);

    // Reads the current encyclopedia again; false (the tree showing what it did) when the
    // store could not be read.
    bool Refresh();
    bool loaded() const { return loaded_; }
    const TreeContent& content() const { return content_; }
    // The nodes that `level` shows; none for a level that is not one.
    const std::vector<TreeNode>& NodesAt(int level) const;
    int NodeCount(int level) const { return static_cast<int>(NodesAt(level).size()); }
    // Expands (open 1) or collapses (open 0) node `node` of `level`; a node that is not shown
    // is passed over.
    void OpenClose(int level, int node, bool open);

private:
    using Node = TreeNode;
    void Apply(ContentRead read);
    // Builds `level` from the level above; false when it lacks relationships that could not be
    // read, so that it is built again.
    bool Build(int level) const;
    // From `level` down, the nodes must be built again.
    void Invalidate(int level) { built_ = std::min(built_, level - 1); }
    bool IsOpen(int level, const Node& node) const;
    // Reads the relationships of those entities that have not been read since they changed.
    void ReadMissingRelated(const std::vector<Node>& entities) const;

    RelatedReader readRelated_;
    TreeContent content_;
    bool loaded_ = false;
    mutable RelatedEnds related_;  // read on first need since the entity last changed
    // The latest journal position a read of relationships was taken at since the last refresh.
    mutable store::JournalPosition relatedReadAt_;
    mutable std::vector<Node> levels_[kDeepestLevel + 1];  // index 0 unused
    mutable int built_ = 1;  // levels 1 to built_ are up to date
    std::set<int> openClasses_;
    std::set<std::pair<int, int>> openTypes_;
    std::set<DdId> openEntities_;
    std::set<std::pair<DdId, DdId>> openRelated_;
};

}  // namespace kivohost::browser
