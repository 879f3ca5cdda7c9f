// The metamodel's type numbers that the generator builds a repository from: definition types
// and the relationship types between the entities it makes.
#pragma once

#include <cstdint>

namespace kivocli::generated {

// Definition types (minor types of major type 3).
constexpr std::uint16_t kTable = 15;
constexpr std::uint16_t kProcess = 20;
constexpr std::uint16_t kRole = 21;
constexpr std::uint16_t kDataStore = 22;
constexpr std::uint16_t kUseCase = 28;
constexpr std::uint16_t kActor = 29;
constexpr std::uint16_t kColumn = 105;
constexpr std::uint16_t kDomain = 107;

// Relationship types.
constexpr std::uint16_t kLinkedTo = 0;
constexpr std::uint16_t kDiagramHoldsSymbol = 2;
constexpr std::uint16_t kSymbolBeginsLine = 7;  // reverse of "line begins at symbol"
constexpr std::uint16_t kSymbolEndsLine = 9;    // reverse of "line ends at symbol"
constexpr std::uint16_t kSymbolRepresents = 16;
constexpr std::uint16_t kColumnOfTable = 40;
constexpr std::uint16_t kTableInStore = 44;
constexpr std::uint16_t kColumnUsesDomain = 46;
constexpr std::uint16_t kProcessByRole = 48;
constexpr std::uint16_t kProcessReadsStore = 50;
constexpr std::uint16_t kUseCaseServesActor = 58;

}  // namespace kivocli::generated
