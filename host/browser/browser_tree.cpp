#include "host/browser/browser_tree.h"

#include <algorithm>

#include "frame/host/kivo_store.h"
#include "host/store/private_store.h"

namespace kivohost::browser {
namespace {

constexpr int kTag = 9904;

bool ReadEntities(ControlBlock* cb, std::vector<TreeEntity>* entities) {
    unsigned char diagrams[kDiagramTypeTableSize];
    unsigned char symbols[kSymbolTypeTableSize];
    unsigned char definitions[kDefinitionTypeTableSize];
    std::fill(std::begin(diagrams), std::end(diagrams), 1);
    std::fill(std::begin(symbols), std::end(symbols), 1);
    std::fill(std::begin(definitions), std::end(definitions), 1);
    EntityTypeMask mask{};
    KIVODBIO_FullMask(&mask, diagrams, symbols, definitions);
    EntityRecord record{};
    int result = KIVODBIO_FirstEntity(cb, &record, "", 0, 0, &mask, kTag);
    while (result == 0) {
        entities->push_back({record.majorType, record.typeNumber, record.ddId});
        result = KIVODBIO_NextEntity(cb, &record, "", 0, 0, &mask, kTag);
    }
    KIVODBIO_DoneEntity(cb, &record, "", 0, 0, &mask, kTag);
    return result == kStoreEnd;
}

// Every live record of the store, by its key end.
bool ReadRelated(ControlBlock* cb, std::map<DdId, std::vector<DdId>>* related) {
    DdId other = 0, key = 0;
    std::uint16_t type = 0;
    int result = KIVODBIO_FirstRelationship(cb, &other, &type, &key, 0, nullptr, kRelModeAll, kTag);
    while (result == 0) {
        if (cb->recordMark == 0) (*related)[key].push_back(other);
        result = KIVODBIO_NextRelationship(cb, &other, &type, &key, 0, nullptr, kRelModeAll, kTag);
    }
    KIVODBIO_DoneRelationship(cb, &other, &type, &key, 0, nullptr, kRelModeAll, kTag);
    return result == kStoreMissing;
}

}  // namespace

bool ReadTreeContent(TreeContent* content) {
    store::PrivateStore store(kTag);
    content->encyclopedia = store.path();
    return store.opened() && ReadEntities(store.cb(), &content->entities) &&
           ReadRelated(store.cb(), &content->related);
}

void BrowserTree::Load(TreeContent content) {
    if (content.encyclopedia != content_.encyclopedia) {
        openClasses_.clear();
        openTypes_.clear();
        openEntities_.clear();
        openRelated_.clear();
    }
    content_ = std::move(content);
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
    for (const Node& parent : NodesAt(level - 1)) {
        if (!IsOpen(level - 1, parent)) continue;
        if (level == 4) {
            const auto found = content_.related.find(parent.ddId);
            if (found == content_.related.end()) continue;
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
