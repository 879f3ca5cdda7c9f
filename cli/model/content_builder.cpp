/*
 * Translates a model into the flat lists of records and files that an encyclopedia stores. Memos
 * are assigned first, because both the entities and the diagram files need their references.
 * Entities, relationships and files are then appended in the model's order, and nothing is written
 * to disk. Faults found on the way surface as exceptions, so a caller gets either the whole
 * content or none.
 */
#include "cli/model/content_builder.h"

#include <algorithm>
#include <cstring>

#include "cli/diagram_files/diagram_file_builder.h"
#include "cli/model/memo_assignment.h"
#include "cli/model/model_error.h"

namespace kivocli {

namespace {

kivohost::StoreKind KindOf(const StoreModel& store) {
    // filesViaStore matters only for stores that are not named; a named one ignores it.
    if (store.kind == StoreKind::Named) return kivohost::StoreKind::kNamed;
    return store.filesViaStore ? kivohost::StoreKind::kDirectoryFilesViaStore
                               : kivohost::StoreKind::kDirectory;
}

}  // namespace

EntityRecord BuildEntityRecord(const EntityModel& entity) {
    EntityRecord record;
    std::memset(&record, 0, sizeof record);
    // The raw bytes go in first and the named fields over them, so the fields win where both are
    // given. The raw record must hold at least sizeof record bytes.
    if (entity.record) std::memcpy(&record, entity.record->data(), sizeof record);
    record.typeNumber = entity.typeNumber;
    // A longer name is cut to kEntityNameMax bytes, and the terminator goes right behind it. Bytes
    // after it keep what the raw record had there.
    const std::size_t nameLength = std::min(entity.name.size(), kEntityNameMax);
    std::memcpy(record.name, entity.name.data(), nameLength);
    record.name[nameLength] = '\0';
    record.flags = entity.flags;
    record.ddId = entity.ddId;
    record.definitionId = entity.definitionId;
    record.majorType = entity.majorType;
    record.minorType = entity.minorType;
    return record;
}

kivohost::EncyclopediaContent BuildContent(const Model& model) {
    kivohost::EncyclopediaContent content;
    content.kind = KindOf(model.store);
    DdId highest = 0;
    for (const EntityModel& entity : model.entities) highest = std::max(highest, entity.ddId);
    // Without an identity in the model both counters start at the highest ddId in use, or at 0
    // when there are no entities.
    content.identityCounter0 = model.identity ? model.identity->counter : highest;
    content.identityCounter1 = model.identity ? model.identity->secondCounter : highest;

    MemoAssignment memos = AssignMemos(model);
    for (const EntityModel& entity : model.entities) {
        content.entities.push_back({BuildEntityRecord(entity), memos.referenceOfEntity[entity.ddId]});
    }
    content.memos = memos.memos;

    for (const RelationshipPair& pair : model.relationships) {
        // A pair is stored as two records, one for each direction, the second with the reversed
        // type. Entries in relationshipRecords are taken singly, as given, with their deleted
        // mark.
        content.relationships.push_back({pair.from, pair.to, pair.type, false});
        content.relationships.push_back({pair.to, pair.from, ReverseRelType(pair.type), false});
    }
    for (const RelationshipRecord& record : model.relationshipRecords) {
        content.relationships.push_back({record.from, record.to, record.type, record.deleted});
    }

    DiagramFileBuilder diagramFiles(model, memos);
    for (std::size_t i = 0; i < model.diagramFiles.size(); ++i) {
        const DiagramFileModel& file = model.diagramFiles[i];
        content.files.push_back({file.name, diagramFiles.Build(file, ItemPath("diagramFiles", i))});
    }
    for (const PlainFile& file : model.files) content.files.push_back({file.name, file.bytes});
    return content;
}

}  // namespace kivocli
