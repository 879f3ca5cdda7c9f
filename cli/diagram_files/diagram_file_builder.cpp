/*
 * Produces a diagram file's bytes from one of three forms in the model. A structure goes through
 * DiagramResolver, which fills what the symbols leave out from the model's entities and memos and
 * numbers symbols, connections and elements, and then through WriteDiagramFile. Raw records and
 * raw bytes skip the resolver, so they may hold what a structure could not. The entity map is
 * built once by the constructor and shared by the Build calls, while the numbering starts afresh
 * for each file.
 */
#include "cli/diagram_files/diagram_file_builder.h"

#include <algorithm>

#include "cli/diagram_files/diagram_file_writer.h"
#include "cli/model/memo_text.h"
#include "cli/model/model_error.h"

namespace kivocli {

namespace {

// Holds references to the builder's map and memos, so it must not outlive them; Build makes one as
// a temporary for a single file.
class DiagramResolver {
public:
    DiagramResolver(const std::map<DdId, const EntityModel*>& entities,
                    const MemoAssignment& memos)
        : memos_(memos), entities_(entities) {}

    DiagramLayout Resolve(const DiagramStructure& structure, const std::string& path) {
        DiagramLayout layout;
        // Indexes start at 1 in each file, and a highest index of 0 remains when the file has no
        // connections or elements.
        nextIndex_ = 1;
        highestIndex_ = 0;
        std::map<std::uint16_t, std::size_t> symbolOfXpEnt;
        const std::string symbolsPath = FieldPath(path, "symbols");
        for (std::size_t i = 0; i < structure.symbols.size(); ++i) {
            const std::string symbolPath = ItemPath(symbolsPath, i);
            DiagramSymbol symbol = ResolveSymbol(structure.symbols[i], i, symbolPath);
            // emplace keeps the earlier entry on a duplicate, so the error can name the symbol
            // that had the number first. If the first symbol gives 2 and the second gives none,
            // the second defaults to 2 and is refused.
            const auto [found, added] = symbolOfXpEnt.emplace(symbol.xpEnt, i);
            if (!added) {
                throw ModelError(FieldPath(symbolPath, "xpEnt"),
                                 std::to_string(symbol.xpEnt) + " is also the xpEnt of " +
                                     ItemPath(symbolsPath, found->second));
            }
            layout.highestSymbol = std::max(layout.highestSymbol, symbol.xpEnt);
            layout.symbols.push_back(std::move(symbol));
        }
        // A highest number given in the structure replaces the computed one, even when it is lower
        // than the numbers in use.
        layout.highestSymbol = structure.highestSymbol.value_or(layout.highestSymbol);
        layout.highestElement = structure.highestElement.value_or(highestIndex_);
        return layout;
    }

private:
    DiagramSymbol ResolveSymbol(const FileSymbolModel& given, std::size_t position,
                                const std::string& path) {
        const auto found = entities_.find(given.ddId);
        const EntityModel* entity = found == entities_.end() ? nullptr : found->second;
        // Without an entity the minor type is the one value that must be given; the name falls
        // back to empty, the major type to kMajorSymbol and the definition to 0.
        if (entity == nullptr && !given.minorType) {
            throw ModelError(FieldPath(path, "ddId"), "no entity " + std::to_string(given.ddId) +
                                                          " in the model: give the symbol's minor type");
        }
        // Position 65534 takes the last number, 65535; one further would wrap to 0 in 16 bits.
        if (!given.xpEnt && position >= 0xFFFF) {
            throw ModelError(FieldPath(path, "xpEnt"), "no xpEnt number left");
        }
        DiagramSymbol symbol;
        symbol.xpEnt = given.xpEnt.value_or(static_cast<std::uint16_t>(position + 1));
        symbol.ddId = given.ddId;
        symbol.name = given.name.value_or(entity ? entity->name : "");
        symbol.majorType = given.majorType.value_or(
            entity ? entity->majorType : static_cast<std::uint16_t>(kMajorSymbol));
        symbol.minorType = given.minorType.value_or(entity ? entity->minorType : 0);
        symbol.definitionId = given.definitionId.value_or(entity ? entity->definitionId : 0);
        symbol.refSymbol = given.refSymbol;
        symbol.flags = given.flags;
        symbol.connectionElement = given.connectionElement;
        symbol.nameContinuation = given.nameContinuation;
        // A memo given with the symbol takes the place of the text assigned to its entity; with
        // neither, the memo stays empty and the writer puts out no memo records.
        if (given.memo) {
            symbol.memo = BuildMemoText(*given.memo, FieldPath(path, "memo"));
        } else if (entity != nullptr) {
            const auto text = memos_.textOfEntity.find(entity->ddId);
            if (text != memos_.textOfEntity.end()) symbol.memo = text->second;
        }
        // The indexes are filled in on this copy, so the model stays as given. Connections are
        // numbered before elements, from the same counter.
        symbol.connections = given.connections;
        for (std::size_t i = 0; i < symbol.connections.size(); ++i) {
            AssignIndex(&symbol.connections[i].index,
                        ItemPath(FieldPath(path, "connections"), i));
        }
        symbol.elements = given.elements;
        for (std::size_t i = 0; i < symbol.elements.size(); ++i) {
            AssignIndex(&symbol.elements[i].index, ItemPath(FieldPath(path, "elements"), i));
        }
        return symbol;
    }

    // Element indexes not given run on from the highest one so far.
    void AssignIndex(std::optional<std::uint16_t>* index, const std::string& path) {
        if (!*index) {
            if (nextIndex_ > 0xFFFF) throw ModelError(FieldPath(path, "index"), "no index left");
            *index = static_cast<std::uint16_t>(nextIndex_);
        }
        // Given indexes move the counter forward but not back: none, 7, none, 3, none become 1, 7,
        // 8, 3, 9.
        nextIndex_ = std::max<std::uint32_t>(nextIndex_, **index + 1U);
        highestIndex_ = std::max(highestIndex_, **index);
    }

    const MemoAssignment& memos_;
    const std::map<DdId, const EntityModel*>& entities_;
    // Wider than an index so that it can reach 65536 after index 65535, which is how AssignIndex
    // sees that none is left.
    std::uint32_t nextIndex_ = 1;
    std::uint16_t highestIndex_ = 0;
};

}  // namespace

DiagramFileBuilder::DiagramFileBuilder(const Model& model, const MemoAssignment& memos)
    : memos_(memos) {
    // The map points into the model's entities, so that list must not change while the builder is
    // in use. Of two entities with the same ddId the later one counts.
    for (const EntityModel& entity : model.entities) entities_[entity.ddId] = &entity;
}

std::string DiagramFileBuilder::Build(const DiagramFileModel& file, const std::string& path) {
    switch (file.form) {
        case DiagramFileModel::Form::Structure:
            // Resolving ends before writing begins, so a ModelError leaves no half-written file.
            return WriteDiagramFile(DiagramResolver(entities_, memos_).Resolve(file.structure, path));
        case DiagramFileModel::Form::Records:
            return WriteRawRecords(file.records);
        case DiagramFileModel::Form::Bytes:
            break;
    }
    return file.bytes;
}

}  // namespace kivocli
