/*
 * Turns the bytes of a diagram file into the structure form of the model, or gives nothing when
 * that form would not reproduce them. The bytes are split into records, StructureReader takes
 * these in one forward pass, and each symbol is reduced to what the model's entities and memos do
 * not already tell. Position and running index are shared by the whole pass, so a reader serves a
 * single Read. The result is then built into a file again and compared with the input.
 */
#include "cli/diagram_files/diagram_structure_recovery.h"

#include <cstring>
#include <map>

#include "cli/diagram_files/diagram_file_builder.h"
#include "cli/diagram_files/diagram_file_reader.h"
#include "cli/model/memo_text.h"
#include "cli/model/model_error.h"
#include "frame/host/diagram_file_format.h"
#include "frame/host/records.h"

namespace kivocli {

namespace {

// Copies the first bytes of the payload into a T, as a payload need not be aligned for one. The
// size is not looked at here: callers compare the record's length first.
template <typename T>
T ReadLayout(std::string_view payload) {
    T layout;
    std::memcpy(&layout, payload.data(), sizeof layout);
    return layout;
}

// A record of the type with the payload length verification expects of it.
bool IsSound(const DiagramRecord& record, int type) {
    return record.type == type && record.length == ExpectedPayloadLength(type);
}

// Walks the records in the order the writer lays them out; any other order fails.
class StructureReader {
public:
    StructureReader(const std::vector<DiagramRecord>& records, const Model& model,
                    const MemoAssignment& memos)
        : records_(records), memos_(memos) {
        for (const EntityModel& entity : model.entities) entities_[entity.ddId] = &entity;
    }

    std::optional<DiagramStructure> Read() {
        // The smallest file has five records, four fixed ones in front and the end record. With
        // exactly five the loop below does not run and the diagram has no symbols.
        if (records_.size() < 5 || !IsSound(records_[0], kRecLeading) ||
            !IsSound(records_[1], kRecLeadingSecond) || !IsSound(records_[2], kRecHighestSymbol) ||
            !IsSound(records_[3], kRecHighestElement) || !IsSound(records_.back(), kRecEnd)) {
            return std::nullopt;
        }
        DiagramStructure structure;
        structure.highestSymbol = ReadLayout<std::uint16_t>(records_[2].payload);
        structure.highestElement = ReadLayout<std::uint16_t>(records_[3].payload);
        position_ = 4;
        std::uint16_t highestXpEnt = 0;
        while (position_ + 1 < records_.size()) {
            auto symbol = ReadSymbol(structure.symbols.size());
            if (!symbol) return std::nullopt;
            // The symbol is not in the list yet, so size() + 1 is its own number. Record indexes
            // 1, 5, 3 give unset, 5, unset, and a highest of 5.
            highestXpEnt = std::max(highestXpEnt, symbol->xpEnt.value_or(
                static_cast<std::uint16_t>(structure.symbols.size() + 1)));
            structure.symbols.push_back(std::move(*symbol));
        }
        // A stated maximum stays in the structure only where it differs from the one found in the
        // records: with a highest of 5, a stated 5 is dropped and 8 is kept.
        if (structure.highestSymbol == highestXpEnt) structure.highestSymbol.reset();
        if (structure.highestElement == highestIndex_) structure.highestElement.reset();
        return structure;
    }

private:
    // Takes the next record only when it has the wanted type; otherwise the position stays, so
    // that optional records can be tried in turn. The end record is never handed out.
    const DiagramRecord* Next(int type) {
        if (position_ + 1 >= records_.size() || records_[position_].type != type) return nullptr;
        return &records_[position_++];
    }

    std::optional<FileSymbolModel> ReadSymbol(std::size_t ordinal) {
        FileSymbolModel symbol;
        if (const DiagramRecord* continuation = Next(kRecNameContinuation)) {
            symbol.nameContinuation = std::string(continuation->payload);
        }
        const DiagramRecord* record = Next(kRecSymbol);
        if (record == nullptr || record->length != kSymbolPayloadSize) return std::nullopt;
        const auto entity = ReadLayout<Entity16>(record->payload);
        symbol.ddId = entity.ddId;
        if (record->index != ordinal + 1) symbol.xpEnt = record->index;
        symbol.refSymbol = entity.refSymbol;
        symbol.flags = entity.flags;
        symbol.connectionElement = entity.connectionElement;
        SetDifferingFields(entity, &symbol);
        while (const DiagramRecord* connection = Next(kRecConnection)) {
            if (connection->length != kConnectionPayloadSize) return std::nullopt;
            const auto c = ReadLayout<ConnectionLayout>(connection->payload);
            symbol.connections.push_back(
                {IndexUnlessNext(connection->index), c.a, c.kind, c.c, c.d, c.e});
        }
        while (const DiagramRecord* element = Next(kRecElement)) {
            if (element->length != kElementPayloadSize) return std::nullopt;
            const auto e = ReadLayout<ElementLayout>(element->payload);
            symbol.elements.push_back(
                {IndexUnlessNext(element->index), e.ref, e.byte2, e.byte3, e.word4, e.word6});
        }
        std::string memo;
        if (Next(kRecMemoHeader) != nullptr) {
            while (const DiagramRecord* chunk = Next(kRecMemoChunk)) memo.append(chunk->payload);
        }
        // The memo is set only where file and model disagree. When the file has no memo records
        // but the model has a memo for the entity, the empty text differs and is set too.
        const auto stored = memos_.textOfEntity.find(symbol.ddId);
        const std::string storedMemo = stored == memos_.textOfEntity.end() ? "" : stored->second;
        if (memo != storedMemo) symbol.memo = MemoFromText(memo);
        return symbol;
    }

    // Name, types and definition appear only where they differ from the symbol's entity.
    void SetDifferingFields(const Entity16& entity, FileSymbolModel* symbol) const {
        // Copies of the packed fields: a reference to one may be misaligned.
        const std::string name(entity.name, strnlen(entity.name, sizeof entity.name));
        const DdId ddId = entity.ddId;
        const std::uint16_t majorType = entity.majorType;
        const std::uint16_t minorType = entity.minorType;
        const DdId definitionId = entity.definitionId;
        const auto found = entities_.find(ddId);
        const EntityModel* stored = found == entities_.end() ? nullptr : found->second;
        if (stored == nullptr || stored->name != name) symbol->name = name;
        if (stored == nullptr || stored->majorType != majorType) symbol->majorType = majorType;
        if (stored == nullptr || stored->minorType != minorType) symbol->minorType = minorType;
        if (stored == nullptr || stored->definitionId != definitionId) {
            symbol->definitionId = definitionId;
        }
    }

    // Indexes that continue from the highest one so far are left for the importer to assign.
    std::optional<std::uint16_t> IndexUnlessNext(std::uint16_t index) {
        // Indexes 1, 2, 7, 8, 4 show the rule: 1 and 2 are left out, 7 is kept because 3 was next,
        // 8 is left out again, and 4 is kept without lowering the next index, 9.
        const bool isNext = index == nextIndex_;
        // Held in 32 bits: after index 65535 the next one is 65536, which no record index equals,
        // where 16 bits would wrap to 0.
        nextIndex_ = std::max<std::uint32_t>(nextIndex_, index + 1U);
        highestIndex_ = std::max(highestIndex_, index);
        if (isNext) return std::nullopt;
        return index;
    }

    const std::vector<DiagramRecord>& records_;
    const MemoAssignment& memos_;
    std::map<DdId, const EntityModel*> entities_;
    std::size_t position_ = 0;
    std::uint32_t nextIndex_ = 1;
    std::uint16_t highestIndex_ = 0;
};

}  // namespace

std::optional<DiagramStructure> RecoverDiagramStructure(const std::string& bytes,
                                                        const Model& model,
                                                        const MemoAssignment& memos) {
    const DiagramRecords split = SplitDiagramRecords(bytes);
    if (!split.damage.empty()) return std::nullopt;
    auto structure = StructureReader(split.records, model, memos).Read();
    if (!structure) return std::nullopt;
    DiagramFileModel file;
    file.form = DiagramFileModel::Form::Structure;
    file.structure = *structure;
    try {
        // Read passes over the payloads of the two leading records and of the memo header, so only
        // this comparison tells whether the builder writes the same ones. A ModelError from the
        // builder counts as no match.
        if (DiagramFileBuilder(model, memos).Build(file, "") != bytes) return std::nullopt;
    } catch (const ModelError&) {
        return std::nullopt;
    }
    return structure;
}

}  // namespace kivocli
