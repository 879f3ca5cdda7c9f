// DoFksForEncyclopedia: see foreign_keys.h for what propagates where. The work goes through
// the store's own calls on a control block of its own (private_store.h).
#include "host/propagation/foreign_keys.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_edit.h"
#include "frame/host/kivo_store.h"
#include "host/store/guarded_call.h"
#include "host/store/private_store.h"

namespace {

using kivohost::store::GuardedCall;
using kivohost::store::PrivateStore;

constexpr int kTag = 9903;
constexpr int kRelLineBeginsAt = 6;
constexpr int kRelLineEndsAt = 8;
constexpr int kRelTableHasColumn = 41;
constexpr int kColumnType = 105;
constexpr const char* kNullableAttribute = "Nullable";
constexpr const char* kNotNullable = "No";
constexpr const char* kKeySeparator = ", ";

// The other ends of `from`'s records of one type, in the store's order; false when the store
// failed.
bool ReadRelated(ControlBlock* cb, DdId from, int type, std::vector<DdId>* out) {
    DdId other = 0;
    DdId key = from;
    auto relType = static_cast<std::uint16_t>(type);
    int result =
        KIVODBIO_FirstRelationship(cb, &other, &relType, &key, 0, nullptr, kRelModeByType, kTag);
    while (result == 0) {
        out->push_back(other);
        result = KIVODBIO_NextRelationship(cb, &other, &relType, &key, 0, nullptr, kRelModeByType,
                                           kTag);
    }
    KIVODBIO_DoneRelationship(cb, &other, &relType, &key, 0, nullptr, kRelModeByType, kTag);
    return result == kStoreMissing;
}

// The one other end of a relationship that a symbol or line has once; 0 when it has none or
// more than one; false when the store failed.
bool ReadSingleRelated(ControlBlock* cb, DdId from, int type, DdId* out) {
    std::vector<DdId> ends;
    if (!ReadRelated(cb, from, type, &ends)) return false;
    *out = ends.size() == 1 ? ends.front() : 0;
    return true;
}

enum class Lookup { kFound, kMissing, kFailed };

// The entity and its memo; a memo that its reference does not find is a failure, so that
// nothing is written from what could not be read.
Lookup ReadEntity(ControlBlock* cb, DdId ddId, EntityRecord* record, std::vector<char>* memo) {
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

bool IsDefinitionOfType(const EntityRecord& record, int type) {
    return record.majorType == kMajorDefinition && record.minorType == type;
}

std::string NameOf(const EntityRecord& record) {
    return std::string(record.name, strnlen(record.name, kEntityNameMax));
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

class KeyPropagator {
public:
    KeyPropagator(ControlBlock* cb, int keyedType) : cb_(cb), keyedType_(keyedType) {}

    bool GatherDiagramsOf(int diagramType, std::vector<DdId>* diagrams) {
        unsigned char types[kDiagramTypeTableSize] = {};
        types[diagramType] = 1;
        EntityTypeMask mask{};
        KIVODBIO_FullMask(&mask, types, nullptr, nullptr);
        EntityRecord record{};
        int result = KIVODBIO_FirstEntity(cb_, &record, "", 0, 0, &mask, kTag);
        while (result == 0) {
            diagrams->push_back(DdId{record.ddId});
            result = KIVODBIO_NextEntity(cb_, &record, "", 0, 0, &mask, kTag);
        }
        KIVODBIO_DoneEntity(cb_, &record, "", 0, 0, &mask, kTag);
        return result == kStoreEnd;
    }

    bool PropagateAlongLinesOf(DdId diagram) {
        std::vector<DdId> symbols;
        if (!ReadRelated(cb_, diagram, kRelDiagramToSymbol, &symbols)) return false;
        for (DdId line : symbols) {
            DdId begin = 0, end = 0, child = 0, parent = 0;
            if (!ReadSingleRelated(cb_, line, kRelLineBeginsAt, &begin) ||
                !ReadSingleRelated(cb_, line, kRelLineEndsAt, &end)) {
                return false;
            }
            if (begin == 0 || end == 0) continue;
            if (!ReadSingleRelated(cb_, begin, kRelSymbolToDefinition, &child) ||
                !ReadSingleRelated(cb_, end, kRelSymbolToDefinition, &parent)) {
                return false;
            }
            if (child == 0 || parent == 0 || child == parent) continue;
            if (!PropagateKey(child, parent)) return false;
        }
        return true;
    }

    // Writes every child whose attribute differs from what it received.
    bool WriteChildren() {
        for (DdId child : propagation_.children) {
            if (!WriteChild(child, propagation_.KeysOf(child))) return false;
        }
        return true;
    }

private:
    bool PropagateKey(DdId child, DdId parent) {
        EntityRecord record{};
        std::vector<char> memo;
        for (DdId table : {child, parent}) {
            const Lookup found = ReadEntity(cb_, table, &record, &memo);
            if (found == Lookup::kFailed) return false;
            if (found == Lookup::kMissing || !IsDefinitionOfType(record, keyedType_)) return true;
        }
        const std::string parentName = NameOf(record);
        std::vector<DdId> columns;
        if (!ReadRelated(cb_, parent, kRelTableHasColumn, &columns)) return false;
        for (DdId column : columns) {
            const Lookup found = ReadEntity(cb_, column, &record, &memo);
            if (found == Lookup::kFailed) return false;
            if (found == Lookup::kMissing || !IsDefinitionOfType(record, kColumnType)) continue;
            char nullable[8];
            GetAttributeValue(memo.data(), kNullableAttribute, nullable, sizeof nullable);
            if (std::strcmp(nullable, kNotNullable) != 0) continue;
            propagation_.Add(child, parentName + "." + NameOf(record));
        }
        return true;
    }

    bool WriteChild(DdId child, const std::string& keys) {
        EntityRecord record{};
        std::vector<char> memo;
        if (ReadEntity(cb_, child, &record, &memo) != Lookup::kFound) return false;
        const char* value = nullptr;
        int length = 0;
        if (bGetAttribute(memo.data(), kivohost::kForeignKeysAttribute, &value, &length) != 0 &&
            std::string(value, static_cast<std::size_t>(length)) == keys) {
            return true;
        }
        while (bDelAttribute(memo.data(), kivohost::kForeignKeysAttribute) != 0) {
        }
        if (bAddAttribute(memo.data(), kMemoTextLimit, kivohost::kForeignKeysAttribute,
                          keys.c_str()) == 0) {
            return false;
        }
        return KIVODBIO_ChangeEntity(cb_, &record, 1, memo.data(), kTag) == 0;
    }

    ControlBlock* cb_;
    int keyedType_;
    Propagation propagation_;
};

}  // namespace

// Non-zero when the propagation ran to its end; 0 when the arguments are not the ones it
// takes (a diagram type outside the host's table, `reserved` other than 0, `mode` other than
// 1), no encyclopedia could be opened, or a store call failed. A failure leaves every child
// written so far complete and the rest as it was.
int DoFksForEncyclopedia(int keyedType, int diagramType, int reserved, int mode) {
    return GuardedCall(0, [&]() -> int {
        if (diagramType < 0 || diagramType >= static_cast<int>(kDiagramTypeTableSize) ||
            reserved != 0 || mode != 1) {
            return 0;
        }
        PrivateStore store(kTag);
        if (!store.opened()) return 0;
        KeyPropagator propagator(store.cb(), keyedType);
        std::vector<DdId> diagrams;
        if (!propagator.GatherDiagramsOf(diagramType, &diagrams)) return 0;
        for (DdId diagram : diagrams) {
            if (!propagator.PropagateAlongLinesOf(diagram)) return 0;
        }
        return propagator.WriteChildren() ? 1 : 0;
    });
}
