/*
 * Indexes the model once, by ddId, by type and by place in a diagram file, so that faults can look
 * things up without searching. The indexes hold positions, not pointers, and stay right as long as
 * nothing is taken out or moved; that is why removals are merely noted while faults are applied.
 * Finish carries them out in one go and must come last, since the positions no longer fit
 * afterwards.
 */
#include "cli/generator/damage_site.h"

#include <algorithm>

namespace kivocli {

namespace {

const std::string* DiagramFileName(const EntityModel& entity) {
    if (entity.majorType != 1 || !entity.memo) return nullptr;
    for (const Attribute& attribute : entity.memo->attributes) {
        if (attribute.first == "DGX File Name") return &attribute.second;
    }
    return nullptr;
}

}  // namespace

// The entity count and the damage flags are fixed here, so entities that faults append later lie
// outside the range that can be damaged.
DamageSite::DamageSite(Model* model, GeneratorRandom& random, DdId* nextId)
    : model_(*model), random_(random), nextId_(*nextId), entityCount_(model->entities.size()),
      damaged_(model->entities.size(), false) {
    for (std::size_t i = 0; i < model_.entities.size(); ++i) {
        const EntityModel& entity = model_.entities[i];
        entityAt_[entity.ddId] = i;
        // emplace keeps an entry that is already there, which makes this the first position of the
        // type; plain assignment would leave the last.
        firstOfType_.emplace(std::make_pair(entity.majorType, entity.minorType), i);
        if (const std::string* fileName = DiagramFileName(entity)) {
            diagramOfFile_[*fileName] = entity.ddId;
        }
    }
    for (std::size_t f = 0; f < model_.diagramFiles.size(); ++f) {
        const std::vector<FileSymbolModel>& symbols = model_.diagramFiles[f].structure.symbols;
        for (std::size_t s = 0; s < symbols.size(); ++s) placeOf_[symbols[s].ddId] = {f, s};
    }
}

std::size_t DamageSite::FirstOfType(std::uint16_t majorType, std::uint16_t minorType) const {
    const auto found = firstOfType_.find({majorType, minorType});
    return found == firstOfType_.end() ? entityCount_ : found->second;
}

FileSymbolModel* DamageSite::FileSymbol(DdId symbol) {
    const auto found = placeOf_.find(symbol);
    if (found == placeOf_.end()) return nullptr;
    // The pointer leads into the file's symbol vector and is lost when that vector grows.
    return &model_.diagramFiles[found->second.file].structure.symbols[found->second.symbol];
}

DiagramFileModel* DamageSite::FileOf(DdId symbol) {
    const auto found = placeOf_.find(symbol);
    return found == placeOf_.end() ? nullptr : &model_.diagramFiles[found->second.file];
}

// Goes from the symbol to its file, and from the file's name to the diagram whose attribute names
// it. Returns 0 if either step finds nothing.
DdId DamageSite::DiagramOf(DdId symbol) const {
    const auto found = placeOf_.find(symbol);
    if (found == placeOf_.end()) return 0;
    const auto diagram = diagramOfFile_.find(model_.diagramFiles[found->second.file].name);
    return diagram == diagramOfFile_.end() ? 0 : diagram->second;
}

DdId DamageSite::SymbolInSameFile(DdId symbol, std::uint16_t xpEnt) const {
    const auto found = placeOf_.find(symbol);
    if (found == placeOf_.end() || xpEnt == 0) return 0;
    const auto& symbols = model_.diagramFiles[found->second.file].structure.symbols;
    // The number counts from 1, so in a file of 5 symbols 1 gives the first, 5 the last and 6
    // gives 0.
    return xpEnt <= symbols.size() ? symbols[xpEnt - 1].ddId : 0;
}

EntityModel* DamageSite::EntityById(DdId ddId) {
    const auto found = entityAt_.find(ddId);
    return found == entityAt_.end() ? nullptr : &model_.entities[found->second];
}

void DamageSite::Finish() {
    auto& pairs = model_.relationships;
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                               [this](const RelationshipPair& pair) {
                                   // A pair goes only if both ends and the type match what was
                                   // dropped. Dropping an entity does not take its relationships
                                   // along.
                                   return droppedPairs_.count({pair.from, pair.to, pair.type}) != 0;
                               }),
                pairs.end());
    auto& entities = model_.entities;
    entities.erase(std::remove_if(entities.begin(), entities.end(),
                                  [this](const EntityModel& entity) {
                                      return droppedEntities_.count(entity.ddId) != 0;
                                  }),
                   entities.end());
    auto& files = model_.diagramFiles;
    files.erase(std::remove_if(files.begin(), files.end(),
                               [this](const DiagramFileModel& file) {
                                   return droppedFiles_.count(file.name) != 0;
                               }),
                files.end());
    // The counter holds the next free ddId: at 501 the highest one handed out is 500.
    const DdId highest = nextId_ - 1;
    model_.identity = IdentityModel{highest, highest};
}

}  // namespace kivocli
