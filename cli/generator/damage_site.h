// The generated model as the faults see it: where each symbol of a diagram file is, the first
// entity of each type, and the changes that must wait until every fault has been applied
// (relationships and entities taken out), so that one fault never searches the whole model.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cli/model/model.h"

namespace kivocli {

class DamageSite {
public:
    DamageSite(Model* model, DdId* nextId);

    Model& model() { return model_; }
    EntityModel& Entity(std::size_t position) { return model_.entities[position]; }
    std::size_t EntityCount() const { return entityCount_; }  // those generated sound

    // The symbol's place in a diagram file; null for a symbol no file holds (or a
    // non-symbol).
    FileSymbolModel* FileSymbol(DdId symbol);
    DdId DiagramOf(DdId symbol) const;
    // The structure of the diagram file that the diagram names; null for none.
    DiagramStructure* FileOfDiagram(const EntityModel& diagram);
    // The ddId of the symbol with that xpEnt number in the same file as `symbol`.
    DdId SymbolInSameFile(DdId symbol, std::uint16_t xpEnt) const;

    // A ddId that no entity has, below the identity counter.
    DdId UnusedId() { return nextId_++; }
    DdId NewId() { return nextId_++; }

    bool IsDamaged(std::size_t position) const { return damaged_[position]; }
    void MarkDamaged(std::size_t position) { damaged_[position] = true; }
    // The position of the first generated entity of that class and minor type; EntityCount()
    // when there is none.
    std::size_t FirstOfType(std::uint16_t majorType, std::uint16_t minorType) const;

    void DropPair(DdId from, DdId to, std::uint16_t type) {
        droppedPairs_.insert({from, to, type});
    }
    void AddRecord(DdId from, DdId to, std::uint16_t type) {
        model_.relationshipRecords.push_back({from, to, type, false});
    }
    // A record from `from` to a ddId above the identity counter (set by Finish, when every
    // ddId has been handed out).
    void AddRecordBeyondCounter(DdId from, std::uint16_t type) {
        beyondCounter_.push_back(model_.relationshipRecords.size());
        AddRecord(from, 0, type);
    }
    void DropEntity(DdId ddId) { droppedEntities_.insert(ddId); }

    // Takes out what was dropped and sets the identity counters to the last ddId handed out.
    void Finish();

private:
    struct FilePlace {
        std::size_t file;
        std::size_t symbol;
    };

    Model& model_;
    DdId& nextId_;
    std::size_t entityCount_;
    std::vector<bool> damaged_;
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::size_t> firstOfType_;
    std::unordered_map<DdId, FilePlace> placeOf_;
    std::unordered_map<std::string, DdId> diagramOfFile_;
    std::unordered_map<std::string, std::size_t> fileAt_;
    std::set<std::tuple<DdId, DdId, std::uint16_t>> droppedPairs_;
    std::unordered_set<DdId> droppedEntities_;
    std::vector<std::size_t> beyondCounter_;  // positions in Model::relationshipRecords
};

}  // namespace kivocli
