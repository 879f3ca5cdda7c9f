/*
 * Recovers the structure form of a diagram file, and answers with nothing unless that form leads
 * back to the same bytes. StructureReader goes through the split records once: the fixed ones in
 * front, then symbol after symbol, each with its connections, elements and memo. Values that
 * follow from the model or from the numbering are left unset. Because the reader can lose details,
 * the builder has the last word: its output for the structure must equal the input.
 */
#include "cli/diagram_structure_recovery.h"

#include <cstring>
#include <map>

#include "cli/diagram_file_builder.h"
#include "cli/diagram_file_format.h"
#include "cli/diagram_file_reader.h"
#include "cli/memo_text.h"
#include "cli/model_error.h"
#include "frame/host/records.h"

namespace kivocli {

namespace {

// Joins two bytes, the low one first: 80 01 gives 0x0180. Without the unsigned casts a signed char
// 0x80 would extend to 0xFF80 and swallow the high byte. The caller has to make sure that at + 1
// lies inside.
std::uint16_t U16At(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

bool Is(const DiagramRecord& record, int type, std::size_t length) {
    // As a size_t, a negative length would become a huge number, so it matches none of the small
    // lengths asked for here.
    return record.type == type && static_cast<std::size_t>(record.length) == length;
}

// Walks the records in the order the writer lays them out; any other order fails.
class StructureReader {
public:
    StructureReader(const std::vector<DiagramRecord>& records, const Model& model,
                    const MemoAssignment& memos)
        : records_(records), memos_(memos) {
        // The map points into the model, which has to outlive the reader. Of two entities with the
        // same ddId the later one stays.
        for (const EntityModel& entity : model.entities) entities_[entity.ddId] = &entity;
    }

    std::optional<DiagramStructure> Read() {
        if (records_.size() < 5 || !Is(records_[0], kRecLeading, 4) ||
            !Is(records_[1], kRecLeadingSecond, 2) || !Is(records_[2], kRecHighestSymbol, 2) ||
            !Is(records_[3], kRecHighestElement, 2) || !Is(records_.back(), kRecEnd, 0)) {
            return std::nullopt;
        }
        DiagramStructure structure;
        structure.highestSymbol = U16At(records_[2].payload, 0);
        structure.highestElement = U16At(records_[3].payload, 0);
        position_ = 4;
        std::uint16_t highestXpEnt = 0;
        // Stops before the end record. Each pass takes at least a symbol record or fails, so the
        // loop cannot stand still.
        while (position_ + 1 < records_.size()) {
            auto symbol = ReadSymbol(structure.symbols.size());
            if (!symbol) return std::nullopt;
            highestXpEnt = std::max(highestXpEnt, symbol->xpEnt.value_or(
                static_cast<std::uint16_t>(structure.symbols.size() + 1)));
            structure.symbols.push_back(std::move(*symbol));
        }
        if (structure.highestSymbol == highestXpEnt) structure.highestSymbol.reset();
        if (structure.highestElement == highestIndex_) structure.highestElement.reset();
        return structure;
    }

private:
    // On another type the position does not move, which lets ReadSymbol try for an optional record
    // and go on with the next kind.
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
        if (record == nullptr || record->length != static_cast<int>(kEntity16Size)) return std::nullopt;
        Entity16 entity;
        std::memcpy(&entity, record->payload.data(), sizeof entity);
        symbol.ddId = entity.ddId;
        // The ordinal counts from 0 and record indexes from 1: the third symbol is expected at
        // index 3, and one found at 9 keeps that number in xpEnt.
        if (record->index != ordinal + 1) symbol.xpEnt = record->index;
        symbol.refSymbol = entity.refSymbol;
        symbol.flags = entity.flags;
        symbol.connectionElement = entity.connectionElement;
        SetDifferingFields(entity, &symbol);
        while (const DiagramRecord* connection = Next(kRecConnection)) {
            if (connection->length != static_cast<int>(kConnectionPayloadSize)) return std::nullopt;
            const std::string_view p = connection->payload;
            // The fields are a word, two signed bytes and two words, eight bytes in all; a byte
            // 0xFF at offset 2 is read as -1.
            symbol.connections.push_back({IndexUnlessNext(connection->index), U16At(p, 0),
                                          static_cast<std::int8_t>(p[2]),
                                          static_cast<std::int8_t>(p[3]), U16At(p, 4), U16At(p, 6)});
        }
        while (const DiagramRecord* element = Next(kRecElement)) {
            if (element->length != static_cast<int>(kElementPayloadSize)) return std::nullopt;
            const std::string_view p = element->payload;
            symbol.elements.push_back({IndexUnlessNext(element->index), U16At(p, 0),
                                       static_cast<std::int8_t>(p[2]),
                                       static_cast<std::int8_t>(p[3]), U16At(p, 4), U16At(p, 6)});
        }
        std::string memo;
        if (Next(kRecMemoHeader) != nullptr) {
            while (const DiagramRecord* chunk = Next(kRecMemoChunk)) memo.append(chunk->payload);
        }
        const auto stored = memos_.textOfEntity.find(symbol.ddId);
        const std::string storedMemo = stored == memos_.textOfEntity.end() ? "" : stored->second;
        // Comparing with the model's text keeps equal memos out of the structure, while a memo
        // missing from the file is still set, as an empty one, when the model has text.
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
        // A symbol whose entity is not in the model has nothing to be compared with and gets all
        // four fields.
        if (stored == nullptr || stored->name != name) symbol->name = name;
        if (stored == nullptr || stored->majorType != majorType) symbol->majorType = majorType;
        if (stored == nullptr || stored->minorType != minorType) symbol->minorType = minorType;
        if (stored == nullptr || stored->definitionId != definitionId) {
            symbol->definitionId = definitionId;
        }
    }

    // Indexes that continue from the highest one so far are left for the importer to assign.
    std::optional<std::uint16_t> IndexUnlessNext(std::uint16_t index) {
        // One count runs through the connections and elements of all symbols. Indexes 1, 4, 5, 2
        // come out as unset, 4, unset, 2: the next index is 2 after the first, 5 after the second,
        // and 6 from then on.
        const bool isNext = index == nextIndex_;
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
        // A structure the builder rejects with ModelError is treated like one that gives other
        // bytes; other exceptions pass on to the caller.
        if (DiagramFileBuilder(model, memos).Build(file, "") != bytes) return std::nullopt;
    } catch (const ModelError&) {
        return std::nullopt;
    }
    return structure;
}

}  // namespace kivocli
