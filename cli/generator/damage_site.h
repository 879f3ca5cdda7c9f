// The generated model as the faults see it: where each entity and each symbol of a diagram
// file is, and the changes that must wait until every fault has been applied (relationships,
// entities and diagram files taken out), so that one fault never searches the whole model.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cli/generator/generator_random.h"
#include "cli/model.h"

namespace kivocli {

class DamageSite {
public:
    DamageSite(Model* model, GeneratorRandom& random, DdId* nextId);

    Model& model() { return model_; }
    GeneratorRandom& random() { return random_; }
    EntityModel& Entity(std::size_t position) { return model_.entities[position]; }
    std::size_t EntityCount() const { return entityCount_; }  // those generated sound

    // The symbol's place in a diagram file; null for a symbol no file holds (or a
    // non-symbol).
    FileSymbolModel* FileSymbol(DdId symbol);
    DiagramFileModel* FileOf(DdId symbol);
    DdId DiagramOf(DdId symbol) const;
    // The ddId of the symbol with that xpEnt number in the same file as `symbol`.
    DdId SymbolInSameFile(DdId symbol, std::uint16_t xpEnt) const;
    // The entity of that ddId; null when there is none.
    EntityModel* EntityById(DdId ddId);

    // A ddId that no entity has, below the identity counter.
    DdId UnusedId() { return nextId_++; }
    // A ddId above the identity counter.
    DdId IdBeyondCounter() const { return nextId_ + 1000; }
    DdId NewId() { return nextId_++; }

    bool IsDamaged(std::size_t position) const { return damaged_[position]; }
    void MarkDamaged(std::size_t position) { damaged_[position] = true; }
    // The position of the first generated entity of that class and minor type.
    std::size_t FirstOfType(std::uint16_t majorType, std::uint16_t minorType) const;

    void DropPair(DdId from, DdId to, std::uint16_t type) { droppedPairs_.insert({from, to, type}); }
    void AddRecord(DdId from, DdId to, std::uint16_t type) {
        model_.relationshipRecords.push_back({from, to, type, false});
    }
    void DropEntity(DdId ddId) { droppedEntities_.insert(ddId); }
    void DropDiagramFile(const std::string& name) { droppedFiles_.insert(name); }

    // Takes out what was dropped and fixes the identity counters above every ddId handed out.
    void Finish();

private:
    struct FilePlace {
        std::size_t file;
        std::size_t symbol;
    };

    Model& model_;
    GeneratorRandom& random_;
    DdId& nextId_;
    std::size_t entityCount_;
    std::vector<bool> damaged_;
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::size_t> firstOfType_;
    std::unordered_map<DdId, std::size_t> entityAt_;
    std::unordered_map<DdId, FilePlace> placeOf_;
    std::unordered_map<std::string, DdId> diagramOfFile_;
    std::set<std::tuple<DdId, DdId, std::uint16_t>> droppedPairs_;
    std::unordered_set<DdId> droppedEntities_;
    std::set<std::string> droppedFiles_;
};

}  // namespace kivocli
