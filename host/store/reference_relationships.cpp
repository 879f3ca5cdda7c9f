// The relationships that a definition's reference attributes call for: a reference attribute
// whose value names an existing entity of the referenced type ties the definition to it
// through the attribute's relationship type, with both records of the relationship. The store
// is the current encyclopedia's, opened for the call when no one holds it open.
#include <cstring>
#include <string>
#include <vector>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_store.h"
#include "host/metamodel/quoted_names.h"
#include "host/editors/editor_store.h"
#include "host/store/control_blocks.h"
#include "host/store/definition_keys.h"
#include "host/store/entity_rows.h"
#include "host/store/guarded_call.h"
#include "host/store/store_errors.h"

namespace {

using namespace kivohost::store;

struct Reference {
    DdId target = 0;
    int relType = 0;
};

// The entity that a reference value names, looked up among the referenced type's entities;
// a value that names none is kept as text only and ties nothing.
StoreStatus FindReferenced(Database& db, const AttributeDescriptor& attribute, const char* memo,
                           DdId* target) {
    const char* value = nullptr;
    int length = 0;
    if (!bGetAttribute(memo, attribute.name, &value, &length) || length <= 0) {
        return StoreStatus::kMissing;
    }
    std::vector<std::string> parts;
    if (!kivohost::SplitQualifiedName({value, static_cast<std::size_t>(length)}, &parts)) {
        return StoreStatus::kMissing;
    }
    return FindByQualifiedName(db, attribute.refMajor, attribute.refMinor, parts, target);
}

StoreStatus CollectReferences(Database& db, const TypeDictionary& dictionary, DdId ddId,
                              const char* memo, std::vector<Reference>* references) {
    for (int i = 0; i < dictionary.attributeCount; ++i) {
        const AttributeDescriptor* attribute = dictionary.attributes[i];
        if (attribute == nullptr || attribute->refMajor == 0 || attribute->refMinor == 0) continue;
        DdId target = 0;
        const StoreStatus found = FindReferenced(db, *attribute, memo, &target);
        if (found == StoreStatus::kFailed) return found;
        if (found == StoreStatus::kFound && target != ddId) {
            references->push_back({target, attribute->relType});
        }
    }
    return StoreStatus::kFound;
}

// Adds the live record (from, to, type) unless it is there already, so that every record
// stays single.
bool EnsureRecord(Database& db, DdId fromEnd, DdId toEnd, int relType, bool* added) {
    Statement count = db.Prepare(
        "SELECT COUNT(*) FROM relationship"
        " WHERE from_end = ? AND to_end = ? AND type = ? AND deleted = 0");
    count.Bind(1, fromEnd).Bind(2, toEnd).Bind(3, relType & 0xFFFF);
    if (!count.Step()) return false;
    if (count.Int(0) > 0) return true;
    *added = true;
    return db.Prepare("INSERT INTO relationship(from_end, to_end, type) VALUES(?, ?, ?)")
        .Bind(1, fromEnd)
        .Bind(2, toEnd)
        .Bind(3, relType & 0xFFFF)
        .Run();
}

bool IsEntityNamed(const EntityRow& row, int majorType, int minorType, const char* name) {
    return row.record.majorType == majorType && row.record.minorType == minorType &&
           NameOf(row.record) == std::string(name, strnlen(name, kEntityNameMax));
}

}  // namespace

// Relates definition `ddId` (of the class and type, named `name`: a stale ddId that now
// names another entity is refused with kStoreMissing) to every entity that a reference
// attribute of `memo` names, through the attribute's relationship type: the record from the
// definition and its reverse, each only when it is not there yet, all in one transaction.
// 0 when done (also when nothing is to be related); another non-zero result when the store
// failed, and then nothing was written.
KIVO_HOST_API int ProcessReferenceAttributes(int majorType, int minorType, DdId ddId,
                                             const char* name, const char* memo) {
    return GuardedCall(kGuardedFailure, [&]() -> int {
        const kivohost::editors::EditorStore call;
        OpenStore* store = call.open();
        if (store == nullptr) return kStoreNotOpen;
        if (name == nullptr) return kStoreBadCall;
        Database& db = *store->db;
        EntityRow row;
        const StoreStatus exists = FetchEntityById(db, ddId, &row);
        if (exists != StoreStatus::kFound) return ResultOf(exists, kStoreMissing);
        if (!IsEntityNamed(row, majorType, minorType, name)) return kStoreMissing;
        const TypeDictionary* dictionary =
            lpDictionaryForMinorType(lpGetCurrAttrData(), majorType, minorType);
        if (dictionary == nullptr || memo == nullptr) return 0;
        std::vector<Reference> references;
        if (CollectReferences(db, *dictionary, ddId, memo, &references) == StoreStatus::kFailed) {
            return kStoreFailed;
        }
        if (references.empty()) return 0;
        WriteTransaction tx(db);
        if (!tx.started()) return kStoreFailed;
        bool added = false;
        for (const Reference& reference : references) {
            if (!EnsureRecord(db, ddId, reference.target, reference.relType, &added) ||
                !EnsureRecord(db, reference.target, ddId, ReverseRelType(reference.relType),
                              &added)) {
                return kStoreFailed;
            }
        }
        if (!tx.Commit()) return kStoreFailed;
        if (added) NoteStoreChange();
        return 0;
    });
}
