/*
 * Changes a model so that it shows known faults. FaultKinds hands out a table whose rows pair a
 * finding kind with a target and a function, and IsFaultTarget tells whether an entity suits that
 * target. The check has to come before the function, since the shape and line functions
 * dereference the file symbol and connection that it looks for. The functions work through the
 * DamageSite, altering the entity, its diagram file or the relationships, mostly just one of them
 * so that the others contradict it. They return false before any change when the entity cannot
 * take the fault.
 */
#include "cli/generator/fault_kinds.h"

#include <algorithm>
#include <string>

#include "cli/generator/generated_types.h"
#include "cli/model/memo_text.h"

namespace kivocli {

namespace {

using namespace generated;

// Lies outside the relationship types of generated_types.h, whose highest is 58.
constexpr std::uint16_t kInvalidRelationType = 300;
// Lies outside the definition types of generated_types.h, whose highest is 107.
constexpr std::uint16_t kUnknownDefinitionType = 999;
constexpr std::int8_t kUnknownConnectionKind = 7;

// The entity must still hold a memo of its own. ShareMemo resets the taker's, so this must not be
// called on an entity after that.
std::vector<Attribute>& Attributes(EntityModel& entity) { return entity.memo->attributes; }

// Erases the first attribute of that name and leaves the order of the rest. A false result means
// the name was absent and the memo is unchanged, which the faults built on it pass on as "cannot
// take it".
bool DropAttribute(EntityModel& entity, const char* name) {
    auto& attributes = Attributes(entity);
    const auto found = std::find_if(attributes.begin(), attributes.end(),
                                    [name](const Attribute& a) { return a.first == name; });
    if (found == attributes.end()) return false;
    attributes.erase(found);
    return true;
}

// The pointer leads into the memo's attribute list, so it holds only until that list grows,
// shrinks or is replaced.
std::string* AttributeValue(EntityModel& entity, const char* name) {
    for (Attribute& attribute : Attributes(entity)) {
        if (attribute.first == name) return &attribute.second;
    }
    return nullptr;
}

// The memo as the text the memo library writes, for faults that damage its sections.
std::string MemoText(const EntityModel& entity) { return BuildMemoText(*entity.memo, ""); }

// The new memo has an empty attribute list beside its text, so DropAttribute and AttributeValue
// find nothing in it afterwards.
void SetMemoText(EntityModel& entity, std::string text) {
    entity.memo = MemoModel{MemoModel::Form::Text, {}, std::move(text)};
}

// The first entity of the same type, which no fault changes (see ApplyDamage), gives its
// GUID or memo; none when `entity` is that first one.
std::size_t FindGiver(DamageSite& site, std::size_t entity) {
    const EntityModel& taker = site.Entity(entity);
    const std::size_t giver = site.FirstOfType(taker.majorType, taker.minorType);
    // The entity count is one past the last position and so can stand for "none"; callers compare
    // with it before they use the result.
    return giver == entity ? site.EntityCount() : giver;
}

// ---- diagrams

bool GiveDuplicateDiagramName(DamageSite& site, std::size_t entity) {
    EntityModel& diagram = site.Entity(entity);
    const std::size_t first = site.FirstOfType(1, diagram.minorType);
    // The first diagram of a type keeps its name and cannot take the fault, as it would only be
    // given its own name again.
    if (first == entity || first >= site.EntityCount()) return false;
    diagram.name = site.Entity(first).name;
    return true;
}

// Serves both the diagram and the definition rows of the table, as both keep the GUID as a memo
// attribute.
bool RemoveGuid(DamageSite& site, std::size_t entity) {
    return DropAttribute(site.Entity(entity), "GUID");
}

// A highest element index one below the last index of the file's connections and elements
// (numbered from 1 in the file's order).
bool LowerHighestElement(DamageSite& site, std::size_t entity) {
    DiagramStructure* file = site.FileOfDiagram(site.Entity(entity));
    if (file == nullptr) return false;
    std::size_t indexes = 0;
    for (const FileSymbolModel& symbol : file->symbols) {
        indexes += symbol.connections.size() + symbol.elements.size();
    }
    // Without any index there is nothing to lower, and 0 - 1 would wrap round to the largest
    // number.
    if (indexes == 0) return false;
    // Two symbols with one connection and two elements each make 6 indexes, so 5 is stored and the
    // last element lies beyond it.
    file->highestElement = static_cast<std::uint16_t>(indexes - 1);
    return true;
}

// The first symbol of the file refers to a symbol number above the file's highest.
bool ReferBeyondHighestSymbol(DamageSite& site, std::size_t entity) {
    DiagramStructure* file = site.FileOfDiagram(site.Entity(entity));
    if (file == nullptr || file->symbols.empty()) return false;
    // Symbol numbers run from 1 to the size of the list, so in a file of three symbols the first
    // one refers to number 4.
    file->symbols.front().refSymbol = static_cast<std::uint16_t>(file->symbols.size() + 1);
    return true;
}

// ---- symbols

bool RenameSymbolInFile(DamageSite& site, std::size_t entity) {
    EntityModel& symbol = site.Entity(entity);
    // Only the file's name changes: an entity "Order" stands in the file as "Order (old)". The
    // file symbol is dereferenced unchecked because IsFaultTarget accepts a shape only when it has
    // one.
    site.FileSymbol(symbol.ddId)->name = symbol.name + " (old)";
    return true;
}

// The diagram file keeps only the first property of the symbol's memo.
bool DropPropertiesInFile(DamageSite& site, std::size_t entity) {
    const EntityModel& symbol = site.Entity(entity);
    // With fewer than two properties, the first one alone would be the whole memo and nothing
    // would differ.
    if (symbol.memo->attributes.size() < 2) return false;
    site.FileSymbol(symbol.ddId)->memo =
        MemoModel{MemoModel::Form::Attributes, {symbol.memo->attributes.front()}, {}};
    return true;
}

// The diagram file still lists the symbol and the entity stays; just the relationship between
// diagram and symbol goes.
bool RemoveSymbolFromDiagram(DamageSite& site, std::size_t entity) {
    const DdId symbol = site.Entity(entity).ddId;
    site.DropPair(site.DiagramOf(symbol), symbol, kDiagramHoldsSymbol);
    return true;
}

// The symbol keeps its definitionId and the definition stays in the model, so the two are tied by
// the id but no longer by a relationship.
bool RemoveDefinitionRelationship(DamageSite& site, std::size_t entity) {
    const EntityModel& symbol = site.Entity(entity);
    site.DropPair(symbol.ddId, symbol.definitionId, kSymbolRepresents);
    return true;
}

bool PointSymbolAtMissingDefinition(DamageSite& site, std::size_t entity) {
    EntityModel& symbol = site.Entity(entity);
    // The relationship has to go while definitionId still names the old definition; after the next
    // line its other end would be unknown here.
    site.DropPair(symbol.ddId, symbol.definitionId, kSymbolRepresents);
    symbol.definitionId = site.UnusedId();
    return true;
}

// A copy of the shape as a new symbol entity that no diagram file holds.
EntityModel& AddSymbolCopy(DamageSite& site, std::size_t entity) {
    // Copied by value, because push_back may move the entity list and leave references into it
    // dangling. For the same reason the returned reference holds only until the next entity is
    // added.
    EntityModel copy = site.Entity(entity);
    copy.ddId = site.NewId();
    // The copy gets its own relationship to the definition, so that its definition gives no second
    // fault. This must precede the move of the copy below.
    site.model().relationships.push_back({copy.ddId, copy.definitionId, kSymbolRepresents});
    site.model().entities.push_back(std::move(copy));
    return site.model().entities.back();
}

// The copy is tied to the original's diagram by a relationship, while that diagram's file does not
// list it.
bool AddStraySymbol(DamageSite& site, std::size_t entity) {
    const DdId diagram = site.DiagramOf(site.Entity(entity).ddId);
    const DdId stray = AddSymbolCopy(site, entity).ddId;
    site.model().relationships.push_back({diagram, stray, kDiagramHoldsSymbol});
    return true;
}

// Unlike AddStraySymbol, this adds no relationship from a diagram, so neither a diagram nor a file
// leads to the copy.
bool AddSymbolWithoutDiagram(DamageSite& site, std::size_t entity) {
    AddSymbolCopy(site, entity);
    return true;
}

// ---- connections

ConnectionModel& LineConnection(DamageSite& site, std::size_t entity) {
    // Needs a symbol that is in a diagram file and has at least one connection, which
    // IsFaultTarget ensures for LineStart. The reference leads into the file, so changes through
    // it reach the model.
    return site.FileSymbol(site.Entity(entity).ddId)->connections.front();
}

// Finds the line through the diagram file's connection and not through relationship records, so
// the symbol must still be in its file.
DdId LineOf(DamageSite& site, std::size_t entity) {
    const DdId symbol = site.Entity(entity).ddId;
    return site.SymbolInSameFile(symbol, LineConnection(site, entity).d);
}

// The file keeps the connection; only the relationship that should match it is dropped.
bool RemoveConnectionRelationship(DamageSite& site, std::size_t entity) {
    site.DropPair(site.Entity(entity).ddId, LineOf(site, entity), kSymbolBeginsLine);
    return true;
}

// A record of the connection's type left behind to a symbol that was deleted. (One to a
// symbol that exists would not do: the relationship check would rewrite its reverse, and
// the connection's repair, which deletes one record, would never catch up with it.)
bool AddMisleadingConnectionRecord(DamageSite& site, std::size_t entity) {
    site.AddRecord(site.Entity(entity).ddId, site.UnusedId(), kSymbolBeginsLine);
    return true;
}

// Changes the kind in the diagram file alone and leaves the relationship to the line as it was.
bool GiveUnknownConnectionKind(DamageSite& site, std::size_t entity) {
    LineConnection(site, entity).kind = kUnknownConnectionKind;
    return true;
}

bool RemoveSymbolEntity(DamageSite& site, std::size_t entity) {
    const EntityModel& symbol = site.Entity(entity);
    FileSymbolModel& inFile = *site.FileSymbol(symbol.ddId);
    // The file symbol takes over name, types, definition and memo before the entity goes, so that
    // the file alone still describes the symbol.
    inFile.name = symbol.name;
    inFile.majorType = symbol.majorType;
    inFile.minorType = symbol.minorType;
    inFile.definitionId = symbol.definitionId;
    inFile.memo = symbol.memo;
    // The relationships go too, or they would lead to a missing entity and add faults of another
    // kind. The entity itself is dropped last, because `symbol` refers to it and LineOf looks it
    // up by position.
    site.DropPair(site.DiagramOf(symbol.ddId), symbol.ddId, kDiagramHoldsSymbol);
    site.DropPair(symbol.ddId, symbol.definitionId, kSymbolRepresents);
    site.DropPair(symbol.ddId, LineOf(site, entity), kSymbolBeginsLine);
    site.DropEntity(symbol.ddId);
    return true;
}

// ---- definitions

bool BreakLineAfterName(DamageSite& site, std::size_t entity) {
    EntityModel& definition = site.Entity(entity);
    std::string text = MemoText(definition);
    const std::size_t closing = text.find("]]]\r\n");
    if (closing == std::string::npos) return false;
    // Skips the three brackets and removes the line break's two characters: "[[[A]]]\r\nx" has its
    // closing brackets at 4, loses positions 7 and 8 and becomes "[[[A]]]x".
    text.erase(closing + 3, 2);
    SetMemoText(definition, std::move(text));
    return true;
}

bool RepeatAttribute(DamageSite& site, std::size_t entity) {
    EntityModel& definition = site.Entity(entity);
    std::string text = MemoText(definition);
    // The search starts at 3 to pass the brackets that open the first attribute. A memo with a
    // single attribute has no second opening and cannot take the fault.
    const std::size_t second = text.find("[[[", 3);
    if (second == std::string::npos) return false;
    // Everything before the second attribute is the first one, name and value. Appended to the
    // end, it makes A, B into A, B, A.
    text += text.substr(0, second);
    SetMemoText(definition, std::move(text));
    return true;
}

bool ShareGuid(DamageSite& site, std::size_t entity) {
    const std::size_t giver = FindGiver(site, entity);
    if (giver == site.EntityCount()) return false;
    // Both GUIDs are looked up before either memo changes, so a missing one leaves the model as it
    // was.
    std::string* given = AttributeValue(site.Entity(giver), "GUID");
    std::string* taken = AttributeValue(site.Entity(entity), "GUID");
    if (given == nullptr || taken == nullptr) return false;
    *taken = *given;
    return true;
}

bool ShareMemo(DamageSite& site, std::size_t entity) {
    const std::size_t giver = FindGiver(site, entity);
    if (giver == site.EntityCount()) return false;
    EntityModel& taker = site.Entity(entity);
    // The reference is made from the giver's ddId, so further takers of the same type join the
    // same memo: a giver with ddId 12 yields "shared-12" each time.
    const std::string reference = "shared-" + std::to_string(site.Entity(giver).ddId);
    site.Entity(giver).sharedMemo = reference;
    taker.sharedMemo = reference;
    // Only the giver keeps the memo's content; the taker is left with the reference.
    taker.memo.reset();
    return true;
}

bool LinkToMissingEntity(DamageSite& site, std::size_t entity) {
    site.AddRecord(site.Entity(entity).ddId, site.UnusedId(), kLinkedTo);
    return true;
}

// The type and the starting entity are ordinary ones here; the fault lies in the id of the record
// itself.
bool LinkBeyondCounter(DamageSite& site, std::size_t entity) {
    site.AddRecordBeyondCounter(site.Entity(entity).ddId, kLinkedTo);
    return true;
}

bool LinkWithInvalidType(DamageSite& site, std::size_t entity) {
    // Both ends are entities that exist, so the type is the only thing wrong with the record.
    site.AddRecord(site.Entity(entity).ddId, site.Entity(0).ddId, kInvalidRelationType);
    return true;
}

bool GiveUnknownType(DamageSite& site, std::size_t entity) {
    EntityModel& definition = site.Entity(entity);
    // Both type numbers change together, as NewEntity sets them alike. The major type stays 3, so
    // the entity still counts as a Definition target but no longer as a Table or Column.
    definition.minorType = kUnknownDefinitionType;
    definition.typeNumber = kUnknownDefinitionType;
    definition.rawTypes = true;
    return true;
}

// ---- tables and columns: the hub data store is the first definition

// The table takes the name of the first table: two definitions of one key.
bool RepeatTableName(DamageSite& site, std::size_t entity) {
    const std::size_t first = FindGiver(site, entity);
    if (first == site.EntityCount()) return false;
    site.Entity(entity).name = site.Entity(first).name;
    return true;
}

// Removes the attribute only; the table's relationship to the store remains.
bool EmptyKeptIn(DamageSite& site, std::size_t entity) {
    return DropAttribute(site.Entity(entity), "Kept In");
}

bool MakeKeptInOneSided(DamageSite& site, std::size_t entity) {
    const DdId table = site.Entity(entity).ddId;
    const DdId store = site.Entity(0).ddId;
    // Dropping the pair and adding one record back leaves the way from table to store without its
    // reverse.
    site.DropPair(table, store, kTableInStore);
    site.AddRecord(table, store, kTableInStore);
    return true;
}

bool DoubleKeptIn(DamageSite& site, std::size_t entity) {
    // The sound pair stays, so the table now has two records of this type to the store.
    site.AddRecord(site.Entity(entity).ddId, site.Entity(0).ddId, kTableInStore);
    return true;
}

// The column's relationship to its table is left in place; only the name in the memo goes.
bool RemoveParentName(DamageSite& site, std::size_t entity) {
    return DropAttribute(site.Entity(entity), "Parent Name");
}

// One row per fault the generator can give; a kind may be given to several targets.
const FaultKind kFaultKinds[] = {
    {&kind::kDuplicateDiagramName, FaultTarget::Diagram, GiveDuplicateDiagramName, true},
    {&kind::kMissingGuid, FaultTarget::Diagram, RemoveGuid, false},
    {&kind::kElementIndexBeyondHighest, FaultTarget::Diagram, LowerHighestElement, false},
    {&kind::kSymbolReferenceBeyondHighest, FaultTarget::Diagram, ReferBeyondHighestSymbol, false},
    {&kind::kSymbolNameDiffers, FaultTarget::Shape, RenameSymbolInFile, true},
    {&kind::kSymbolPropertiesDiffer, FaultTarget::Shape, DropPropertiesInFile, false},
    {&kind::kSymbolNotOnDiagram, FaultTarget::Shape, RemoveSymbolFromDiagram, true},
    {&kind::kSymbolDefinitionUnrelated, FaultTarget::Shape, RemoveDefinitionRelationship, true},
    {&kind::kSymbolDefinitionMissing, FaultTarget::Shape, PointSymbolAtMissingDefinition, false},
    {&kind::kStraySymbol, FaultTarget::Shape, AddStraySymbol, true},
    {&kind::kSymbolWithoutDiagram, FaultTarget::Shape, AddSymbolWithoutDiagram, true},
    {&kind::kSymbolNotInStore, FaultTarget::LineStart, RemoveSymbolEntity, true},
    {&kind::kConnectionRelationshipMissing, FaultTarget::LineStart, RemoveConnectionRelationship, true},
    {&kind::kConnectionLeadsElsewhere, FaultTarget::LineStart, AddMisleadingConnectionRecord, true},
    {&kind::kUnknownConnectionKind, FaultTarget::LineStart, GiveUnknownConnectionKind, false},
    {&kind::kMemoLineBreakMissing, FaultTarget::Definition, BreakLineAfterName, true},
    {&kind::kMemoAttributeRepeated, FaultTarget::Definition, RepeatAttribute, true},
    {&kind::kMissingGuid, FaultTarget::Definition, RemoveGuid, false},
    {&kind::kSharedGuid, FaultTarget::Definition, ShareGuid, false},
    {&kind::kSharedMemo, FaultTarget::Definition, ShareMemo, false},
    {&kind::kRelationshipToMissingEntity, FaultTarget::Definition, LinkToMissingEntity, true},
    {&kind::kRelationshipIdOutOfRange, FaultTarget::Definition, LinkBeyondCounter, true},
    {&kind::kRelationshipOfInvalidType, FaultTarget::Definition, LinkWithInvalidType, true},
    {&kind::kUnknownEntityType, FaultTarget::Definition, GiveUnknownType, false},
    {&kind::kDuplicateKey, FaultTarget::Table, RepeatTableName, false},
    {&kind::kEmptyReference, FaultTarget::Table, EmptyKeptIn, false},
    {&kind::kOneSidedRelationship, FaultTarget::Table, MakeKeptInOneSided, true},
    {&kind::kDoubledRelationship, FaultTarget::Table, DoubleKeptIn, true},
    {&kind::kMissingParentName, FaultTarget::Column, RemoveParentName, false},
};

}  // namespace

// The span views a constant table that lives as long as the program, so callers may keep it.
std::span<const FaultKind> FaultKinds() { return kFaultKinds; }

// Targets overlap: a table is also a Definition, and a shape may be a LineStart too, so one entity
// can qualify for several rows.
bool IsFaultTarget(DamageSite& site, FaultTarget target, std::size_t entity) {
    const EntityModel& item = site.Entity(entity);
    switch (target) {
        case FaultTarget::Diagram:
            return item.majorType == 1;
        case FaultTarget::Shape: {
            return item.majorType == 2 && item.definitionId != 0 &&
                   site.FileSymbol(item.ddId) != nullptr;
        }
        case FaultTarget::LineStart: {
            if (item.majorType != 2) return false;
            const FileSymbolModel* inFile = site.FileSymbol(item.ddId);
            // The test for an empty list is what allows LineConnection to take the first
            // connection unchecked.
            return inFile != nullptr && inFile->connectionElement == 1 &&
                   !inFile->connections.empty();
        }
        case FaultTarget::Definition:
            return item.majorType == 3;
        case FaultTarget::Table:
            return item.majorType == 3 && item.minorType == kTable;
        case FaultTarget::Column:
            return item.majorType == 3 && item.minorType == kColumn;
    }
    return false;
}

}  // namespace kivocli
