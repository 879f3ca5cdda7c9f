#include "host/browser/browser_tree.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "host/store/control_blocks.h"
#include "host/store/performance_counters.h"

namespace kivohost::browser {
namespace {

// How long a read waits for a writer of a store that keeps no write-ahead log.
constexpr int kBusyWaitMs = 5000;

// The journal's last position, on a connection inside its read transaction; true and the
// position left as it is when the store keeps no journal.
bool ReadJournalEnd(sqlite3* db, store::JournalPosition* position) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT seq, token FROM change_journal ORDER BY seq DESC LIMIT 1",
                           -1, &s, nullptr) != SQLITE_OK) {
        const bool noJournal = sqlite3_errcode(db) == SQLITE_ERROR &&
                               std::strstr(sqlite3_errmsg(db), "no such table") != nullptr;
        return noJournal;
    }
    const int step = sqlite3_step(s);
    if (step == SQLITE_ROW) *position = {sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1)};
    sqlite3_finalize(s);
    return step == SQLITE_ROW || step == SQLITE_DONE;
}

}  // namespace

// On a read-only connection of its own rather than an open of the store: the store counts its
// opens in the figures that a load run logs, and a refresh has always been one open.
bool ReadRelatedEnds(const std::vector<DdId>& entities, RelatedEnds* out,
                     store::JournalPosition* readAt) {
    store::StoreSite site;
    if (!store::LocateStore(store::CurrentControlBlock(), &site)) return false;
    store::ScopedTimer timer(store::Counters().ioTimeMs);
    sqlite3* db = nullptr;
    const bool opened = sqlite3_open_v2(site.databasePath.c_str(), &db, SQLITE_OPEN_READONLY,
                                        nullptr) == SQLITE_OK;
    sqlite3_stmt* s = nullptr;
    bool read = opened && sqlite3_busy_timeout(db, kBusyWaitMs) == SQLITE_OK &&
                sqlite3_prepare_v2(db,
                                   "SELECT to_end FROM relationship"
                                   " WHERE from_end = ? AND deleted = 0 ORDER BY row",
                                   -1, &s, nullptr) == SQLITE_OK &&
                sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (std::size_t i = 0; read && i < entities.size(); ++i) {
        std::vector<DdId>& ends = (*out)[entities[i]];
        sqlite3_reset(s);
        sqlite3_bind_int64(s, 1, entities[i]);
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(s)) == SQLITE_ROW) {
            ends.push_back(static_cast<DdId>(sqlite3_column_int64(s, 0)));
        }
        read = step == SQLITE_DONE;
    }
    // In the same read transaction: the position is at or after every row read.
    read = read && ReadJournalEnd(db, readAt);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return read;
}

BrowserTree::BrowserTree(RelatedReader readRelated) : readRelated_(std::move(readRelated)) {
    for (int major : {kMajorDiagram, kMajorSymbol, kMajorDefinition}) levels_[1].push_back({major});
}

bool BrowserTree::Refresh() {
    // Relationships read since the last refresh count among what is shown.
    if (relatedReadAt_.seq > content_.seenAt.seq) content_.seenAt = relatedReadAt_;
    ContentRead read;
    if (!ReadContent(content_, &read)) return false;
    Apply(std::move(read));
    loaded_ = true;
    return true;
}

void BrowserTree::Apply(ContentRead read) {
    if (read.encyclopedia != content_.encyclopedia) {
        openClasses_.clear();
        openTypes_.clear();
        openEntities_.clear();
        openRelated_.clear();
    }
    const bool changed = read.whole || !read.changed.empty();
    // A relationship is journaled under both its ends, so the other ends read for an entity
    // that did not change are still what the store holds.
    if (read.whole) {
        related_.clear();
    } else {
        for (DdId ddId : read.changed) related_.erase(ddId);
    }
    ApplyRead(std::move(read), &content_);
    // The refresh's own position is later than any read of relationships before it.
    relatedReadAt_ = {};
    if (changed) Invalidate(2);
}

const std::vector<TreeNode>& BrowserTree::NodesAt(int level) const {
    static const std::vector<Node> kNone;
    if (level < 1 || level > kDeepestLevel) return kNone;
    while (built_ < level) {
        if (!Build(built_ + 1)) return levels_[built_ + 1];
        ++built_;
    }
    return levels_[level];
}

bool BrowserTree::Build(int level) const {
    std::vector<Node>& nodes = levels_[level];
    nodes.clear();
    const std::vector<Node>& above = levels_[level - 1];
    if (level == 4) ReadMissingRelated(above);
    bool whole = true;
    for (const Node& parent : above) {
        if (!IsOpen(level - 1, parent)) continue;
        if (level == 4) {
            const auto found = related_.find(parent.ddId);
            if (found == related_.end()) {
                whole = false;
                continue;
            }
            for (DdId other : found->second) nodes.push_back({0, 0, other, parent.ddId});
            continue;
        }
        const EntitySet& entities = content_.entities;
        if (level == 2) {
            // One search for each type of the class: a class has few types and many entities.
            auto it = entities.lower_bound(TypeKey{parent.major, INT_MIN});
            while (it != entities.end() && it->major == parent.major) {
                nodes.push_back({it->major, it->type});
                it = entities.upper_bound(TypeKey{it->major, it->type});
            }
        } else {
            const TypeKey key{parent.major, parent.type};
            const auto end = entities.upper_bound(key);
            for (auto it = entities.lower_bound(key); it != end; ++it) {
                nodes.push_back({it->major, it->type, it->ddId});
            }
        }
    }
    return whole;
}

void BrowserTree::ReadMissingRelated(const std::vector<Node>& entities) const {
    std::vector<DdId> missing;
    for (const Node& entity : entities) {
        if (IsOpen(3, entity) && related_.count(entity.ddId) == 0) missing.push_back(entity.ddId);
    }
    if (missing.empty()) return;
    RelatedEnds read;
    store::JournalPosition readAt = relatedReadAt_;
    if (!readRelated_(missing, &read, &readAt)) return;
    related_.merge(read);
    if (readAt.seq > relatedReadAt_.seq) relatedReadAt_ = readAt;
}

bool BrowserTree::IsOpen(int level, const Node& node) const {
    switch (level) {
    case 1: return openClasses_.count(node.major) != 0;
    case 2: return openTypes_.count({node.major, node.type}) != 0;
    case 3: return openEntities_.count(node.ddId) != 0;
    default: return openRelated_.count({node.parent, node.ddId}) != 0;
    }
}

void BrowserTree::OpenClose(int level, int node, bool open) {
    const std::vector<Node>& nodes = NodesAt(level);
    if (node < 1 || node > static_cast<int>(nodes.size())) return;
    const Node n = nodes[static_cast<std::size_t>(node - 1)];
    // Only a node that changes state changes what the levels below show.
    auto apply = [this, open, level](auto& set, const auto& key) {
        if (open ? set.insert(key).second : set.erase(key) != 0) Invalidate(level + 1);
    };
    switch (level) {
    case 1: apply(openClasses_, n.major); break;
    case 2: apply(openTypes_, std::make_pair(n.major, n.type)); break;
    case 3: apply(openEntities_, n.ddId); break;
    default: apply(openRelated_, std::make_pair(n.parent, n.ddId)); break;
    }
}

}  // namespace kivohost::browser
