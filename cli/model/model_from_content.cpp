/*
 * Builds a model from the raw content of a store, choosing for each part the most readable form
 * that still keeps what was stored. Entity records and diagram files are rebuilt from their
 * readable form and compared, and kept raw where the result differs. Entities must be added before
 * memos are assigned, and both before diagram files are read, because recovering a diagram's
 * structure uses the entities and their memo texts. A memo fault costs only the readable diagram
 * form, not the whole model.
 */
#include "cli/model/model_from_content.h"

#include <cstring>
#include <map>
#include <optional>
#include <set>

#include "cli/diagram_files/diagram_file_names.h"
#include "cli/diagram_files/diagram_file_reader.h"
#include "cli/diagram_files/diagram_structure_recovery.h"
#include "cli/model/content_builder.h"
#include "cli/model/memo_assignment.h"
#include "cli/model/memo_text.h"
#include "cli/model/model_check.h"
#include "cli/model/model_error.h"
#include "host/metamodel/metamodel.h"

namespace kivocli {

namespace {

EntityModel EntityFromRecord(const EntityRecord& record) {
    EntityModel entity;
    entity.ddId = record.ddId;
    entity.majorType = record.majorType;
    entity.minorType = record.minorType;
    entity.typeNumber = record.typeNumber;
    // A name that fills its field may have no ending zero, so the length is bounded.
    entity.name.assign(record.name, strnlen(record.name, kEntityNameMax));
    entity.flags = record.flags;
    entity.definitionId = record.definitionId;
    // Lets an entity of unknown type pass CheckEntityTypes later.
    entity.rawTypes = !kivohost::IsKnownType(record.majorType, record.minorType);
    const EntityRecord rebuilt = BuildEntityRecord(entity);
    // Compares all bytes of the record, so leftovers after the name or in fields the model lacks
    // also count. Any difference keeps the whole record beside the readable fields.
    if (std::memcmp(&rebuilt, &record, sizeof record) != 0) {
        entity.record.emplace(reinterpret_cast<const char*>(&record), sizeof record);
    }
    return entity;
}

// Entities that name one memo reference share it under the name "shared-N" (N counting
// from 1 in entity order); the first of them carries the memo.
void AddEntities(const kivohost::EncyclopediaContent& content, Model* model) {
    // Points into `content`, which outlives this call, to avoid copying the texts.
    std::map<std::uint32_t, const std::string*> memoText;
    for (const kivohost::RawMemo& memo : content.memos) memoText[memo.reference] = &memo.text;
    // Counted in a pass of its own, because the first entity of a shared memo must already know
    // that others follow.
    std::map<std::uint32_t, int> namingCount;
    for (const kivohost::RawEntity& raw : content.entities) {
        if (raw.memoReference != 0) ++namingCount[raw.memoReference];
    }
    std::map<std::uint32_t, std::string> sharedName;
    for (const kivohost::RawEntity& raw : content.entities) {
        EntityModel entity = EntityFromRecord(raw.record);
        const std::uint32_t reference = raw.memoReference;
        const auto text = memoText.find(reference);
        // A reference without a stored memo is read as an empty text, so the entity still has a
        // memo and keeps a reference.
        const std::string stored = text == memoText.end() ? std::string() : *text->second;
        if (reference != 0 && namingCount[reference] > 1) {
            // The size is taken before the insertion, so numbering starts at 1, and a reference
            // seen before keeps its name. References 7, 9, 7, 9, 4 give "shared-1", "shared-2",
            // "shared-1", "shared-2" and an unshared memo.
            const auto [name, isFirst] = sharedName.emplace(
                reference, "shared-" + std::to_string(sharedName.size() + 1));
            entity.sharedMemo = name->second;
            if (isFirst) entity.memo = MemoFromText(stored);
        } else if (reference != 0) {
            entity.memo = MemoFromText(stored);
        }
        model->entities.push_back(std::move(entity));
    }
}

// Asks the same as CheckRelationshipType, so that the pairs made here pass CheckModel. The range
// test ensures that a pair's type fits 16 bits.
bool PairableType(int type) {
    return type >= 0 && type <= 0xFFFF && kivohost::IsKnownRelationType(type) &&
           kivohost::IsKnownRelationType(ReverseRelType(type));
}

// Returns the index of the reverse record, or records.size() when there is none.
std::size_t FindReverse(const std::vector<kivohost::RawRelationship>& records,
                        const std::vector<bool>& used, std::size_t of) {
    const kivohost::RawRelationship& record = records[of];
    if (record.deleted || !PairableType(record.type)) return records.size();
    // Earlier records are not searched: each is already part of a pair or has had its own search.
    for (std::size_t j = of + 1; j < records.size(); ++j) {
        const kivohost::RawRelationship& other = records[j];
        if (!used[j] && !other.deleted && other.fromEnd == record.toEnd &&
            other.toEnd == record.fromEnd && other.type == ReverseRelType(record.type)) {
            return j;
        }
    }
    return records.size();
}

// A record and the first later record that is its reverse become one pair; the rest stay
// single records (one-sided, doubled, marked or of unknown types).
void AddRelationships(const std::vector<kivohost::RawRelationship>& records, Model* model) {
    // Marks records already placed, so that none goes into two pairs. With known types, (1,2,4),
    // (2,1,5), (1,2,4) gives one pair and leaves the third record single.
    std::vector<bool> used(records.size(), false);
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (used[i]) continue;
        used[i] = true;
        const kivohost::RawRelationship& record = records[i];
        const auto type = static_cast<std::uint16_t>(record.type);
        const std::size_t reverse = FindReverse(records, used, i);
        if (reverse < records.size()) {
            used[reverse] = true;
            model->relationships.push_back({record.fromEnd, record.toEnd, type});
        } else {
            model->relationshipRecords.push_back(
                {record.fromEnd, record.toEnd, type, record.deleted});
        }
    }
}

// The readable structure where it rebuilds the file exactly; else its records; else (a
// damaged file) its bytes.
DiagramFileModel DiagramFileFromBytes(const kivohost::RawFile& file, const Model& owner,
                                      const MemoAssignment* memos) {
    DiagramFileModel model;
    model.name = file.name;
    // Without memo texts the structure cannot be recovered, so the file goes straight to its
    // records.
    if (memos != nullptr) {
        if (auto structure = RecoverDiagramStructure(file.bytes, owner, *memos)) {
            model.form = DiagramFileModel::Form::Structure;
            model.structure = std::move(*structure);
            return model;
        }
    }
    const DiagramRecords split = SplitDiagramRecords(file.bytes);
    // Damage means the records do not account for the file, so it is kept as bytes rather than in
    // part.
    if (!split.damage.empty()) {
        model.form = DiagramFileModel::Form::Bytes;
        model.bytes = file.bytes;
        return model;
    }
    model.form = DiagramFileModel::Form::Records;
    for (const DiagramRecord& record : split.records) {
        // No length is given, so the payload's own size is written.
        model.records.push_back({record.type, record.index, std::string(record.payload), std::nullopt});
    }
    return model;
}

}  // namespace

Model ModelFromContent(const kivohost::EncyclopediaContent& content,
                       const std::string& storeName) {
    Model model;
    // The content's kinds become two fields: a directory store with files inside the database is
    // Directory with filesViaStore set.
    model.store.kind = content.kind == kivohost::StoreKind::kNamed ? StoreKind::Named
                                                                   : StoreKind::Directory;
    model.store.name = content.kind == kivohost::StoreKind::kNamed ? storeName : "";
    model.store.filesViaStore = content.kind == kivohost::StoreKind::kDirectoryFilesViaStore;
    model.identity = IdentityModel{content.identityCounter0, content.identityCounter1};
    AddEntities(content, &model);
    AddRelationships(content.relationships, &model);
    const std::set<std::string> diagramFiles = DiagramFileNamesOf(content);
    std::optional<MemoAssignment> memos;
    try {
        // Throws, for example, when a stored text is longer than the memo limit.
        memos = AssignMemos(model);
    } catch (const ModelError&) {
        // Memos the model cannot rebuild: diagram files stay in their raw forms.
    }
    for (const kivohost::RawFile& file : content.files) {
        if (diagramFiles.count(file.name) != 0 &&
            FindDiagramFileNameFault(file.name).empty()) {
            model.diagramFiles.push_back(
                DiagramFileFromBytes(file, model, memos ? &*memos : nullptr));
        } else {
            model.files.push_back({file.name, file.bytes});
        }
    }
    return model;
}

}  // namespace kivocli
