// What the repository browser shows of an encyclopedia's entities, and how a refresh reads it:
// the whole of it the first time, and after that only the entities that the store's change
// journal names as changed since the last read. At the design's capacity a refresh that read
// every entity cost a quarter of a second, while a user's refresh usually finds a handful of
// entities changed or none.
#pragma once

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "frame/host/records.h"
#include "host/store/change_journal.h"

namespace kivohost::browser {

struct TreeEntity {
    int major = 0;
    int type = 0;
    // The name's bytes as the store keeps them: the store orders entities by them, and an
    // entity read again must be put back where the store's order has it.
    std::string name;
    DdId ddId = 0;
};

// The entities of one type, as a key of EntitySet: all of them compare equal to it.
struct TypeKey {
    int major = 0;
    int type = 0;
};

// The store's key order: class, type, name bytes (shorter first on a common prefix), ddId.
struct KeyOrder {
    using is_transparent = void;
    bool operator()(const TreeEntity& a, const TreeEntity& b) const;
    bool operator()(const TreeEntity& a, const TypeKey& b) const {
        return a.major < b.major || (a.major == b.major && a.type < b.type);
    }
    bool operator()(const TypeKey& a, const TreeEntity& b) const {
        return a.major < b.major || (a.major == b.major && a.type < b.type);
    }
};

// Ordered so that an entity read again goes back to its place, and a level finds a type's
// entities, without a pass over all the encyclopedia's: at the design's capacity such a pass
// for each refresh cost more than reading what changed.
using EntitySet = std::set<TreeEntity, KeyOrder>;

// Not copyable: byDdId points into entities.
struct TreeContent {
    TreeContent() = default;
    TreeContent(const TreeContent&) = delete;
    TreeContent& operator=(const TreeContent&) = delete;
    TreeContent(TreeContent&&) = default;
    TreeContent& operator=(TreeContent&&) = default;

    std::string encyclopedia;  // as the current control block names it
    EntitySet entities;
    std::unordered_map<DdId, EntitySet::const_iterator> byDdId;  // each entity in `entities`
    // The journal's position taken before the entities were read, so that what was written
    // while they were read is read again next time; none in a store without a journal.
    bool journaled = false;
    store::JournalPosition readAt;
    // The latest position that anything shown was read at or after (relationships are read
    // later than the entities). A journal that does not hold it is one of an older copy of
    // the database put back: what was shown may hold writes the copy never had, which no
    // journal entry names, so everything is read again.
    store::JournalPosition seenAt;
};

// What one refresh read: either every entity, or the entities changed since the content
// shown was read (those of them still there, with their rows as they are now).
struct ContentRead {
    std::string encyclopedia;
    bool whole = true;
    std::vector<DdId> changed;         // when not whole
    std::vector<TreeEntity> entities;  // in the store's key order
    bool journaled = false;
    store::JournalPosition readAt;
    store::JournalPosition seenAt;  // taken after the entities were read
};

// Reads the current encyclopedia on one open of the store: only what changed since `shown`
// when it is the same encyclopedia and the journal can say what changed; everything
// otherwise. False when the store could not be read.
KIVO_HOST_CPP bool ReadContent(const TreeContent& shown, ContentRead* read);

// Brings `content` to what `read` found.
void ApplyRead(ContentRead read, TreeContent* content);

}  // namespace kivohost::browser
