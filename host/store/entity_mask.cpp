/*
 * Turns per-type byte tables into a compact mask and answers whether a mask selects a class or a
 * type. KIVODBIO_FullMask reduces each table to one word, and the Selects functions read those
 * words back through ClassWord. Mixed tables sit in one static list that all masks share; nothing
 * here removes or reorders its entries, so a handle keeps its meaning while the process runs but
 * has none outside it.
 */
#include "host/store/entity_mask.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "frame/host/kivo_store.h"
#include "host/store/guarded_call.h"

namespace kivohost::store {

namespace {

constexpr std::size_t kTableSizes[] = {kDiagramTypeTableSize, kSymbolTypeTableSize,
                                       kDefinitionTypeTableSize};

// Selections handed out so far; a handle is its index + 1. Equal tables share one handle,
// so building the same mask again and again does not grow the list.
std::vector<std::vector<std::uint8_t>>& Selections() {
    static std::vector<std::vector<std::uint8_t>> selections;
    return selections;
}

std::uint32_t WordForTable(const unsigned char* table, std::size_t size) {
    if (table == nullptr) return kSelectNone;
    std::vector<std::uint8_t> selected(table, table + size);
    // Flags are reduced to 0 or 1 so that tables differing only in their non-zero values compare
    // equal: {0, 5, 0} and {0, 1, 0} get the same handle.
    for (auto& byte : selected)
        byte = byte != 0 ? 1 : 0;
    if (std::all_of(selected.begin(), selected.end(), [](std::uint8_t b) { return b != 0; })) {
        return kSelectAll;
    }
    if (std::none_of(selected.begin(), selected.end(), [](std::uint8_t b) { return b != 0; })) {
        return kSelectNone;
    }
    auto& selections = Selections();
    auto found = std::find(selections.begin(), selections.end(), selected);
    if (found == selections.end()) {
        selections.push_back(std::move(selected));
        // push_back may have moved the list's storage, so the iterator is taken anew.
        found = selections.end() - 1;
    }
    return static_cast<std::uint32_t>(found - selections.begin()) + 1;
}

}  // namespace

std::uint32_t ClassWord(const EntityTypeMask& mask, std::int64_t major) {
    // The range check keeps the offset inside the mask: major 2 reads bytes 4 to 7, which
    // KIVODBIO_FullMask wrote for i = 1.
    if (major < kMajorDiagram || major > kMajorDefinition) return kSelectNone;
    std::uint32_t word = 0;
    std::memcpy(&word, mask.bytes + 4 * (major - 1), sizeof word);
    return word;
}

bool SelectsEverything(const EntityTypeMask& mask) {
    return ClassWord(mask, kMajorDiagram) == kSelectAll &&
           ClassWord(mask, kMajorSymbol) == kSelectAll &&
           ClassWord(mask, kMajorDefinition) == kSelectAll;
}

bool SelectsClass(const EntityTypeMask& mask, std::int64_t major) {
    return SelectsEverything(mask) || ClassWord(mask, major) != kSelectNone;
}

bool SelectsType(const EntityTypeMask& mask, std::int64_t major, std::int64_t typeNumber) {
    // Comes first because a faulty major gives kSelectNone below, yet a full mask must still
    // select it.
    if (SelectsEverything(mask)) return true;
    const std::uint32_t word = ClassWord(mask, major);
    if (word == kSelectNone) return false;
    if (word == kSelectAll) return true;
    const auto& selections = Selections();
    // A handle that was never given out selects nothing.
    if (word > selections.size()) return false;
    const auto& selected = selections[word - 1];
    return typeNumber >= 0 && static_cast<std::size_t>(typeNumber) < selected.size() &&
           selected[static_cast<std::size_t>(typeNumber)] != 0;
}

}  // namespace kivohost::store

using namespace kivohost::store;

KIVO_HOST_API EntityTypeMask* KIVODBIO_FullMask(EntityTypeMask* mask,
                                                const unsigned char* diagramTypes,
                                                const unsigned char* symbolTypes,
                                                const unsigned char* definitionTypes) {
    // Each non-null table must hold as many bytes as its entry in kTableSizes; a null one selects
    // nothing of its class.
    return GuardedCall(static_cast<EntityTypeMask*>(nullptr), [&]() -> EntityTypeMask* {
        if (mask == nullptr) return nullptr;
        const unsigned char* tables[] = {diagramTypes, symbolTypes, definitionTypes};
        for (int i = 0; i < 3; ++i) {
            const std::uint32_t word = WordForTable(tables[i], kTableSizes[i]);
            std::memcpy(mask->bytes + 4 * i, &word, sizeof word);
        }
        return mask;
    });
}
