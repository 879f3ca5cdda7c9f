// DoFksForEncyclopedia: see foreign_keys.h for what propagates where. The encyclopedia is
// opened on a control block of its own (private_store.h); what the propagation reads comes
// from its database in a few queries (propagation_reading.h), and only where it changed since
// the last propagation there (propagation_memory.h); what it writes goes through the store's
// normal calls.
#include "host/propagation/foreign_keys.h"

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_edit.h"
#include "frame/host/kivo_store.h"
#include "host/platform/quit_message.h"
#include "host/propagation/propagation_memory.h"
#include "host/propagation/propagation_reading.h"
#include "host/store/change_journal.h"
#include "host/store/control_blocks.h"
#include "host/store/guarded_call.h"
#include "host/store/private_store.h"

namespace {

namespace store = kivohost::store;

using kivohost::propagation::EntityFacts;
using kivohost::propagation::Lookup;
using kivohost::propagation::MemoryRefresh;
using kivohost::propagation::ParentColumns;
using kivohost::propagation::PropagationMemory;
using kivohost::propagation::PropagationReading;
using kivohost::store::GuardedCall;
using kivohost::store::PrivateStore;

constexpr int kTag = 9903;
constexpr int kRelTableHasColumn = 41;
constexpr int kColumnType = 105;
constexpr const char* kNullableAttribute = "Nullable";
constexpr const char* kNotNullable = "No";
constexpr const char* kKeySeparator = ", ";

// The entity and its memo through the store's calls, for a write that hands both back; a
// memo that its reference does not find is a failure, so that nothing is written from what
// could not be read.
Lookup ReadEntityForChange(ControlBlock* cb, DdId ddId, EntityRecord* record,
                           std::vector<char>* memo) {
    const int found = KIVODBIO_FirstEntityByID(cb, record, ddId, kTag);
    if (found == kStoreMissing) return Lookup::kMissing;
    if (found != 0) return Lookup::kFailed;
    // A buffer read into before is reused as it is: clearing all of it for every entity cost
    // more than the reading.
    if (memo->size() != kMemoBufferSize) memo->assign(kMemoBufferSize, '\0');
    (*memo)[0] = '\0';
    return KIVODBIO_ReadEntityMemo(cb, memo->data(), kTag) == 0 ? Lookup::kFound
                                                                : Lookup::kFailed;
}

bool IsDefinitionOfType(const EntityFacts& facts, int type) {
    return facts.major == kMajorDefinition && facts.minor == type;
}

// The keys each child received, children in the order they were first met, each key once.
struct Propagation {
    std::vector<DdId> children;
    std::map<DdId, std::vector<std::string>> keys;

    void Add(DdId child, const std::string& key) {
        auto [entry, added] = keys.try_emplace(child);
        if (added) children.push_back(child);
        std::vector<std::string>& received = entry->second;
        if (std::find(received.begin(), received.end(), key) == received.end()) {
            received.push_back(key);
        }
    }

    std::string KeysOf(DdId child) const {
        std::string text;
        for (const std::string& key : keys.at(child)) {
            if (!text.empty()) text += kKeySeparator;
            text += key;
        }
        return text;
    }
};

// Groups the writes of children, kChildrenPerCommit to a transaction: a commit for each made
// the first propagation of a large repository, which writes thousands of children, take many
// seconds, and a longer transaction would hold other writers back for longer. Each write is a
// savepoint of the group, whole or not at all; what was written before a failure is kept.
class ChildWrites {
public:
    explicit ChildWrites(store::Database& db) : db_(db) {}
    ~ChildWrites() { Commit(); }
    ChildWrites(const ChildWrites&) = delete;
    ChildWrites& operator=(const ChildWrites&) = delete;

    bool Begin() {
        if (!group_.has_value()) group_.emplace(db_);
        return group_->started();
    }
    // Commits the group when it is full.
    bool Written() { return ++written_ % kChildrenPerCommit != 0 || Commit(); }
    // Whether the last write filled its group, which is committed then.
    bool GroupEnded() const { return written_ % kChildrenPerCommit == 0; }
    bool Commit() {
        if (!group_.has_value()) return true;
        const bool committed = group_->Commit();
        group_.reset();
        return committed;
    }

private:
    static constexpr int kChildrenPerCommit = 64;
    store::Database& db_;
    std::optional<store::WriteTransaction> group_;
    int written_ = 0;
};

// Nothing is written until every line looked at has been read, so what one propagation
// learns of a table (whether it is one, and a parent's keys) holds for all its lines: many
// lines share their parents, and each is read once. What the memory keeps is taken from it;
// what is read goes into it.
class KeyPropagator {
public:
    KeyPropagator(ControlBlock* cb, PropagationReading& reading, int keyedType,
                  PropagationMemory& memory)
        : cb_(cb), reading_(reading), keyedType_(keyedType), memory_(memory) {}

    // Notes a line whose ends are both tables of the keyed type; false when the store failed.
    bool NoteLine(DdId child, DdId parent) {
        if (child == 0 || parent == 0 || child == parent) return true;
        for (const DdId table : {child, parent}) {
            const TableCheck check = CheckTable(table);
            if (check == TableCheck::kFailed) return false;
            if (check == TableCheck::kOther) return true;
        }
        keyedLines_.emplace_back(child, parent);
        if (parentKeys_.try_emplace(parent).second) parents_.push_back(parent);
        return true;
    }

    // Gives each noted line's child its parent's keys, in the order the lines were noted.
    bool Propagate() {
        if (!ReadKeysOfParents()) return false;
        for (const auto& [child, parent] : keyedLines_) {
            for (const std::string& key : parentKeys_.at(parent)) propagation_.Add(child, key);
        }
        return true;
    }

    // Writes every child whose attribute differs from what it received, each write whole. A
    // failure keeps the children written before it.
    bool WriteChildren(store::Database& db) {
        std::vector<DdId> toRead;
        for (const DdId child : propagation_.children) {
            if (memory_.held.count(child) == 0) toRead.push_back(child);
        }
        std::map<DdId, EntityFacts> read;
        if (!toRead.empty() && !reading_.ReadEntities(toRead, true, &read)) return false;
        ChildWrites writes(db);
        for (const DdId child : propagation_.children) {
            auto held = memory_.held.find(child);
            if (held == memory_.held.end()) {
                const auto found = read.find(child);
                std::optional<std::optional<std::string>> keys =
                    ReadHeldKeys(child, found != read.end() ? found->second : EntityFacts{});
                if (!keys.has_value()) return false;
                held = memory_.held.emplace(child, std::move(*keys)).first;
            }
            const std::string keys = propagation_.KeysOf(child);
            if (held->second == keys) continue;
            // The write is in the journal, so the next propagation reads the child again.
            memory_.held.erase(held);
            if (!writes.Begin() || !WriteChild(child, keys)) return false;
            if (!writes.Written()) return false;
            // Writing thousands of children takes seconds: the host's quit is served between
            // two groups. What was committed stays, and the next propagation writes the rest.
            if (writes.GroupEnded() && kivohost::QuitRequested()) return false;
        }
        return writes.Commit();
    }

private:
    enum class TableCheck { kKeyed, kOther, kFailed };

    TableCheck CheckTable(DdId table) {
        const auto known = checked_.find(table);
        if (known != checked_.end()) return known->second;
        static const EntityFacts kMissing;
        const auto read = memory_.tables.find(table);
        const EntityFacts& facts = read != memory_.tables.end() ? read->second : kMissing;
        TableCheck check = TableCheck::kFailed;
        if (facts.found == Lookup::kFound) {
            check = IsDefinitionOfType(facts, keyedType_) ? TableCheck::kKeyed : TableCheck::kOther;
        } else if (facts.found == Lookup::kMissing) {
            check = TableCheck::kOther;
        }
        checked_.emplace(table, check);
        return check;
    }

    // Every parent's key columns, "<parent>.<column>" in the order of its records; false when
    // the store failed.
    bool ReadKeysOfParents() {
        std::vector<DdId> toRead;
        for (const DdId parent : parents_) {
            if (memory_.parents.count(parent) == 0) toRead.push_back(parent);
        }
        std::map<DdId, std::vector<EntityFacts>> columnsOf;
        if (!toRead.empty() && !reading_.ReadRelatedFacts(toRead, kRelTableHasColumn, &columnsOf)) {
            return false;
        }
        for (const auto& [parent, related] : columnsOf) {
            std::optional<ParentColumns> columns = KeyColumnsOf(related);
            if (!columns.has_value()) return false;
            memory_.parents[parent] = std::move(*columns);
        }
        for (const DdId parent : parents_) {
            const std::string& parentName = memory_.tables.at(parent).name;
            std::vector<std::string>& keys = parentKeys_.at(parent);
            for (const std::string& column : memory_.parents.at(parent).keyNames) {
                keys.push_back(parentName + "." + column);
            }
        }
        return true;
    }

    // A parent's columns and which of them are keys; none when one could not be read.
    static std::optional<ParentColumns> KeyColumnsOf(const std::vector<EntityFacts>& related) {
        ParentColumns columns;
        for (const EntityFacts& facts : related) {
            if (facts.found == Lookup::kFailed) return std::nullopt;
            columns.columns.push_back(facts.ddId);
            if (facts.found == Lookup::kMissing || !IsDefinitionOfType(facts, kColumnType)) {
                continue;
            }
            char nullable[8];
            GetAttributeValue(facts.memo.c_str(), kNullableAttribute, nullable, sizeof nullable);
            if (std::strcmp(nullable, kNotNullable) == 0) columns.keyNames.push_back(facts.name);
        }
        return columns;
    }

    // The keys a child holds (none when it has no such attribute); nothing when it could not
    // be read. A child that the reading of all of them missed is read again, in case a write
    // made its memo.
    std::optional<std::optional<std::string>> ReadHeldKeys(DdId child, EntityFacts facts) {
        if (facts.found != Lookup::kFound) facts = reading_.ReadEntity(child);
        if (facts.found != Lookup::kFound) return std::nullopt;
        const char* value = nullptr;
        int length = 0;
        if (bGetAttribute(facts.memo.c_str(), kivohost::kForeignKeysAttribute, &value, &length) ==
            0) {
            return std::optional<std::string>{};
        }
        return std::optional<std::string>{std::string(value, static_cast<std::size_t>(length))};
    }

    // A write changes no memo but the written child's own (the store gives a shared memo's
    // new text a reference of its own), so what was read before the writes still holds.
    bool WriteChild(DdId child, const std::string& keys) {
        EntityRecord record{};
        if (ReadEntityForChange(cb_, child, &record, &memo_) != Lookup::kFound) return false;
        while (bDelAttribute(memo_.data(), kivohost::kForeignKeysAttribute) != 0) {
        }
        if (bAddAttribute(memo_.data(), kMemoTextLimit, kivohost::kForeignKeysAttribute,
                          keys.c_str()) == 0) {
            return false;
        }
        return KIVODBIO_ChangeEntity(cb_, &record, 1, memo_.data(), kTag) == 0;
    }

    ControlBlock* cb_;
    PropagationReading& reading_;
    int keyedType_;
    PropagationMemory& memory_;
    Propagation propagation_;
    std::unordered_map<DdId, TableCheck> checked_;
    std::vector<std::pair<DdId, DdId>> keyedLines_;  // (child, parent), in the lines' order
    std::vector<DdId> parents_;                      // of keyedLines_, each once, first met first
    std::unordered_map<DdId, std::vector<std::string>> parentKeys_;
    std::vector<char> memo_;
};

// The children whose keys may differ from what they held after the last propagation: those
// of every line with a touched end. Their keys are made from all their lines.
std::unordered_set<DdId> ChildrenToLookAt(const PropagationMemory& memory,
                                          const MemoryRefresh& refresh) {
    std::unordered_set<DdId> children;
    if (refresh.touched.empty()) return children;
    for (const auto& [child, parent] : memory.ends) {
        if (refresh.touched.count(child) != 0 || refresh.touched.count(parent) != 0) {
            children.insert(child);
        }
    }
    return children;
}

bool PropagateKeys(ControlBlock* cb, store::Database& db, int keyedType, int diagramType) {
    PropagationMemory& kept = kivohost::propagation::PropagationMemoryOf(db.path(), diagramType);
    // Kept again only when this propagation has run to its end: after a failure the next
    // reads everything.
    PropagationMemory memory = std::move(kept);
    kept = PropagationMemory{};
    PropagationReading reading(db);
    MemoryRefresh refresh;
    if (!kivohost::propagation::RefreshMemory(db, reading, diagramType, &memory, &refresh)) {
        return false;
    }
    const std::unordered_set<DdId> children =
        refresh.allLines ? std::unordered_set<DdId>{} : ChildrenToLookAt(memory, refresh);
    KeyPropagator propagator(cb, reading, keyedType, memory);
    for (const auto& [child, parent] : memory.ends) {
        if (!refresh.allLines && children.count(child) == 0) continue;
        if (!propagator.NoteLine(child, parent)) return false;
    }
    if (!propagator.Propagate() || !propagator.WriteChildren(db)) return false;
    if (!kivohost::propagation::NoteMemorySeen(db, &memory)) return false;
    if (memory.position.has_value()) kept = std::move(memory);
    return true;
}

}  // namespace

// Non-zero when the propagation ran to its end; 0 when the arguments are not the ones it
// takes (a diagram type outside the host's table, `reserved` other than 0, `mode` other than
// 1), no encyclopedia could be opened, or a store read or write failed. A failure leaves
// every child written so far complete and the rest as it was; so does the host's quit, which
// ends the writes early.
int DoFksForEncyclopedia(int keyedType, int diagramType, int reserved, int mode) {
    return GuardedCall(0, [&]() -> int {
        if (diagramType < 0 || diagramType >= static_cast<int>(kDiagramTypeTableSize) ||
            reserved != 0 || mode != 1) {
            return 0;
        }
        PrivateStore store(kTag);
        if (!store.opened()) return 0;
        kivohost::store::Database& db = *kivohost::store::OpenStoreOf(store.cb())->db;
        return PropagateKeys(store.cb(), db, keyedType, diagramType) ? 1 : 0;
    });
}
