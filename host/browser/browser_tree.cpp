#include "host/browser/browser_tree.h"

#include <sqlite3.h>

#include <algorithm>

#include "frame/host/kivo_store.h"
#include "host/store/control_blocks.h"
#include "host/store/performance_counters.h"
#include "host/store/private_store.h"

namespace kivohost::browser {
namespace {

constexpr int kTag = 9904;
// How long a read waits for a writer of a store that keeps no write-ahead log.
constexpr int kBusyWaitMs = 5000;

// Every entity in the store's key order, read in one query: at the design's capacity a call
// of the store for each of them made every refresh cost seconds.
bool ReadEntities(store::Database& db, std::vector<TreeEntity>* entities) {
    store::Statement s =
        db.Prepare("SELECT major, typenum, ddid FROM entity ORDER BY major, typenum, name, ddid");
    while (s.Step()) {
        entities->push_back({static_cast<int>(s.Int(0)), static_cast<int>(s.Int(1)),
                             static_cast<DdId>(s.Int(2))});
    }
    return !s.failed();
}

}  // namespace

bool ReadTreeContent(TreeContent* content) {
    store::PrivateStore store(kTag);
    content->encyclopedia = store.path();
    return store.opened() && ReadEntities(*store::OpenStoreOf(store.cb())->db, &content->entities);
}

// On a read-only connection of its own rather than an open of the store: the store counts its
// opens in the figures that a load run logs, and a refresh has always been one open.
bool ReadRelatedEnds(const std::vector<DdId>& entities, RelatedEnds* out) {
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
    sqlite3_finalize(s);
    sqlite3_close(db);
    return read;
}

void BrowserTree::Load(TreeContent content) {
    if (content.encyclopedia != content_.encyclopedia) {
        openClasses_.clear();
        openTypes_.clear();
        openEntities_.clear();
        openRelated_.clear();
    }
    content_ = std::move(content);
    related_.clear();
    typeRanges_.clear();
    for (std::size_t i = 0; i < content_.entities.size(); ++i) {
        const TreeEntity& entity = content_.entities[i];
        if (typeRanges_.empty() || typeRanges_.back().major != entity.major ||
            typeRanges_.back().type != entity.type) {
            typeRanges_.push_back({entity.major, entity.type, i, i});
        }
        typeRanges_.back().end = i + 1;
    }
}

std::vector<BrowserTree::Node> BrowserTree::NodesAt(int level) const {
    std::vector<Node> nodes;
    if (level < 1 || level > kDeepestLevel) return nodes;
    if (level == 1) {
        for (int major : {kMajorDiagram, kMajorSymbol, kMajorDefinition}) nodes.push_back({major});
        return nodes;
    }
    const std::vector<Node> above = NodesAt(level - 1);
    if (level == 4) ReadMissingRelated(above);
    for (const Node& parent : above) {
        if (!IsOpen(level - 1, parent)) continue;
        if (level == 4) {
            const auto found = related_.find(parent.ddId);
            if (found == related_.end()) continue;
            for (DdId other : found->second) nodes.push_back({0, 0, other, parent.ddId});
            continue;
        }
        for (const TypeRange& range : typeRanges_) {
            if (range.major != parent.major) continue;
            if (level == 2) {
                if (nodes.empty() || nodes.back().type != range.type ||
                    nodes.back().major != range.major) {
                    nodes.push_back({range.major, range.type});
                }
            } else if (range.type == parent.type) {
                for (std::size_t i = range.begin; i < range.end; ++i) {
                    nodes.push_back({range.major, range.type, content_.entities[i].ddId});
                }
            }
        }
    }
    return nodes;
}

void BrowserTree::ReadMissingRelated(const std::vector<Node>& entities) const {
    std::vector<DdId> missing;
    for (const Node& entity : entities) {
        if (IsOpen(3, entity) && related_.count(entity.ddId) == 0) missing.push_back(entity.ddId);
    }
    if (missing.empty()) return;
    RelatedEnds read;
    if (readRelated_(missing, &read)) related_.merge(read);
}

bool BrowserTree::IsOpen(int level, const Node& node) const {
    switch (level) {
    case 1: return openClasses_.count(node.major) != 0;
    case 2: return openTypes_.count({node.major, node.type}) != 0;
    case 3: return openEntities_.count(node.ddId) != 0;
    default: return openRelated_.count({node.parent, node.ddId}) != 0;
    }
}

int BrowserTree::NodeCount(int level) const { return static_cast<int>(NodesAt(level).size()); }

void BrowserTree::OpenClose(int level, int node, bool open) {
    const std::vector<Node> nodes = NodesAt(level);
    if (node < 1 || node > static_cast<int>(nodes.size())) return;
    const Node& n = nodes[static_cast<std::size_t>(node - 1)];
    auto apply = [open](auto& set, const auto& key) {
        if (open) {
            set.insert(key);
        } else {
            set.erase(key);
        }
    };
    switch (level) {
    case 1: apply(openClasses_, n.major); break;
    case 2: apply(openTypes_, std::make_pair(n.major, n.type)); break;
    case 3: apply(openEntities_, n.ddId); break;
    default: apply(openRelated_, std::make_pair(n.parent, n.ddId)); break;
    }
}

}  // namespace kivohost::browser
