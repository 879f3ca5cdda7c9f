// DoFksForEncyclopedia: see foreign_keys.h for what propagates where. The encyclopedia is
// opened on a control block of its own (private_store.h); what the propagation reads comes
// from its database in a few queries (propagation_reading.h), what it writes goes through
// the store's normal calls.
#include "host/propagation/foreign_keys.h"

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_edit.h"
#include "frame/host/kivo_store.h"
#include "host/propagation/propagation_reading.h"
#include "host/store/control_blocks.h"
#include "host/store/guarded_call.h"
#include "host/store/private_store.h"

namespace {

using kivohost::propagation::EntityFacts;
using kivohost::propagation::LineTables;
using kivohost::propagation::Lookup;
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

// Nothing is written until every line has been read, so what one propagation learns of a
// table (whether it is one, and a parent's keys) holds for all its lines: many lines share
// their parents, and each is read once. The parents' columns and the children are each read
// in one query, as a store call for every one of them made a propagation at capacity take
// seconds.
class KeyPropagator {
public:
    KeyPropagator(ControlBlock* cb, PropagationReading& reading, int keyedType)
        : cb_(cb), reading_(reading), keyedType_(keyedType) {}

    // Notes a line whose ends are both tables of the keyed type; false when the store failed.
    bool NoteLine(const LineTables& line) {
        if (line.child == 0 || line.parent == 0 || line.child == line.parent) return true;
        for (const auto& [table, facts] :
             {std::pair{line.child, &line.childFacts}, std::pair{line.parent, &line.parentFacts}}) {
            const TableCheck check = CheckTable(table, *facts);
            if (check == TableCheck::kFailed) return false;
            if (check == TableCheck::kOther) return true;
        }
        keyedLines_.emplace_back(line.child, line.parent);
        if (parentKeys_.try_emplace(line.parent).second) parents_.push_back(line.parent);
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

    // Writes every child whose attribute differs from what it received.
    bool WriteChildren() {
        std::map<DdId, EntityFacts> children;
        if (!reading_.ReadEntities(propagation_.children, true, &children)) return false;
        for (DdId child : propagation_.children) {
            const auto read = children.find(child);
            if (!WriteChild(child, read != children.end() ? read->second : EntityFacts{},
                            propagation_.KeysOf(child))) {
                return false;
            }
        }
        return true;
    }

private:
    enum class TableCheck { kKeyed, kOther, kFailed };

    TableCheck CheckTable(DdId table, const EntityFacts& facts) {
        const auto known = checked_.find(table);
        if (known != checked_.end()) return known->second;
        TableCheck check = TableCheck::kFailed;
        if (facts.found == Lookup::kFound) {
            check = IsDefinitionOfType(facts, keyedType_) ? TableCheck::kKeyed : TableCheck::kOther;
            if (check == TableCheck::kKeyed) names_[table] = facts.name;
        } else if (facts.found == Lookup::kMissing) {
            check = TableCheck::kOther;
        }
        checked_.emplace(table, check);
        return check;
    }

    // Every parent's key columns, "<parent>.<column>" in the order of its records; false when
    // the store failed.
    bool ReadKeysOfParents() {
        std::map<DdId, std::vector<EntityFacts>> columnsOf;
        if (!reading_.ReadRelatedFacts(parents_, kRelTableHasColumn, &columnsOf)) return false;
        for (const DdId parent : parents_) {
            const std::string& parentName = names_.at(parent);
            std::vector<std::string>& keys = parentKeys_.at(parent);
            for (const EntityFacts& facts : columnsOf.at(parent)) {
                if (facts.found == Lookup::kFailed) return false;
                if (facts.found == Lookup::kMissing || !IsDefinitionOfType(facts, kColumnType)) {
                    continue;
                }
                char nullable[8];
                GetAttributeValue(facts.memo.c_str(), kNullableAttribute, nullable,
                                  sizeof nullable);
                if (std::strcmp(nullable, kNotNullable) != 0) continue;
                keys.push_back(parentName + "." + facts.name);
            }
        }
        return true;
    }

    // A write changes no memo but the written child's own (the store gives a shared memo's
    // new text a reference of its own), so what was read before the writes still holds; a
    // child that could not be read then is read again, in case a write made its memo.
    bool WriteChild(DdId child, EntityFacts facts, const std::string& keys) {
        if (facts.found != Lookup::kFound) facts = reading_.ReadEntity(child);
        if (facts.found != Lookup::kFound) return false;
        const char* value = nullptr;
        int length = 0;
        if (bGetAttribute(facts.memo.c_str(), kivohost::kForeignKeysAttribute, &value, &length) !=
                0 &&
            std::string(value, static_cast<std::size_t>(length)) == keys) {
            return true;
        }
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
    Propagation propagation_;
    std::map<DdId, TableCheck> checked_;
    std::map<DdId, std::string> names_;  // of the tables of keyedType_ met so far
    std::vector<std::pair<DdId, DdId>> keyedLines_;  // (child, parent), in the lines' order
    std::vector<DdId> parents_;                      // of keyedLines_, each once, first met first
    std::map<DdId, std::vector<std::string>> parentKeys_;
    std::vector<char> memo_;
};

// The lines of one diagram type as one database had them (each line's child and parent), with
// the line state they were read at. The lines change far less often than a propagation runs,
// and finding them walks every symbol of every diagram of the type.
struct KnownLines {
    std::int64_t state = 0;
    std::vector<std::pair<DdId, DdId>> ends;
};

std::map<std::pair<std::string, int>, KnownLines>& LinesKnown() {
    static std::map<std::pair<std::string, int>, KnownLines> known;
    return known;
}

EntityFacts FactsOf(const std::map<DdId, EntityFacts>& facts, DdId ddId) {
    const auto found = facts.find(ddId);
    return found != facts.end() ? found->second : EntityFacts{};
}

// The lines as PropagationReading::ReadLines gives them. Where the store's line state is the
// one the lines were last read at, before and after their tables are read now, no line has
// changed in between, and only the tables are read again.
bool ReadLines(PropagationReading& reading, const std::string& database, int diagramType,
               std::vector<LineTables>* lines) {
    std::optional<std::int64_t> before;
    if (!reading.ReadLineState(&before)) return false;
    const auto key = std::pair{database, diagramType};
    auto& known = LinesKnown();
    const auto found = known.find(key);
    std::optional<std::int64_t> after;
    if (before.has_value() && found != known.end() && found->second.state == *before) {
        std::vector<DdId> tables;
        for (const auto& [child, parent] : found->second.ends) {
            tables.push_back(child);
            tables.push_back(parent);
        }
        std::sort(tables.begin(), tables.end());
        tables.erase(std::unique(tables.begin(), tables.end()), tables.end());
        std::map<DdId, EntityFacts> facts;
        if (!reading.ReadEntities(tables, false, &facts) || !reading.ReadLineState(&after)) {
            return false;
        }
        if (after == before) {
            for (const auto& [child, parent] : found->second.ends) {
                lines->push_back({child, parent, FactsOf(facts, child), FactsOf(facts, parent)});
            }
            return true;
        }
    }
    known.erase(key);
    if (!reading.ReadLines(diagramType, lines) || !reading.ReadLineState(&after)) return false;
    if (before.has_value() && after == before) {
        KnownLines& read = known[key];
        read.state = *before;
        for (const LineTables& line : *lines) read.ends.emplace_back(line.child, line.parent);
    }
    return true;
}

}  // namespace

// Non-zero when the propagation ran to its end; 0 when the arguments are not the ones it
// takes (a diagram type outside the host's table, `reserved` other than 0, `mode` other than
// 1), no encyclopedia could be opened, or a store read or write failed. A failure leaves
// every child written so far complete and the rest as it was.
int DoFksForEncyclopedia(int keyedType, int diagramType, int reserved, int mode) {
    return GuardedCall(0, [&]() -> int {
        if (diagramType < 0 || diagramType >= static_cast<int>(kDiagramTypeTableSize) ||
            reserved != 0 || mode != 1) {
            return 0;
        }
        PrivateStore store(kTag);
        if (!store.opened()) return 0;
        kivohost::store::Database& db = *kivohost::store::OpenStoreOf(store.cb())->db;
        PropagationReading reading(db);
        std::vector<LineTables> lines;
        if (!ReadLines(reading, db.path(), diagramType, &lines)) return 0;
        KeyPropagator propagator(store.cb(), reading, keyedType);
        for (const LineTables& line : lines) {
            if (!propagator.NoteLine(line)) return 0;
        }
        return propagator.Propagate() && propagator.WriteChildren() ? 1 : 0;
    });
}
