// The entity-type mask: per class (diagrams, symbols, definitions) one little-endian 32-bit
// word: 0 selects no type of the class, 0xFFFFFFFF every type (also type numbers beyond the
// class's table), any other value is the handle of a selection table that the store keeps.
// A mask that selects every type of all three classes selects every entity, even one whose
// major type is faulty, so that a full scan sees it.
#pragma once

#include <cstdint>

#include "frame/host/records.h"

namespace kivohost::store {

constexpr std::uint32_t kSelectNone = 0;
constexpr std::uint32_t kSelectAll = 0xFFFFFFFFu;

std::uint32_t ClassWord(const EntityTypeMask& mask, std::int64_t major);
bool SelectsEverything(const EntityTypeMask& mask);
bool SelectsClass(const EntityTypeMask& mask, std::int64_t major);
bool SelectsType(const EntityTypeMask& mask, std::int64_t major, std::int64_t typeNumber);

}  // namespace kivohost::store
