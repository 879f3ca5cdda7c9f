// The diagrams of a generated repository: each with its symbol entities and a diagram file
// that agrees with them. Symbols come in threes, two shapes that show definitions and the
// connector line between them (connections and relationships in both records), with the
// shapes left over at the end standing alone.
#pragma once

#include <cstdint>

#include "cli/generator/definition_generator.h"
#include "cli/generator/generator_random.h"
#include "cli/model/model.h"

namespace kivocli {

// Appends `count` diagrams of `symbolsPerDiagram` symbols each, with ddIds from *nextId on.
// Shapes show the definitions of `sources` in turn; without any, every symbol is a connector
// line that stands alone.
void AddDiagrams(std::uint32_t count, std::uint32_t symbolsPerDiagram,
                 const SymbolSources& sources, GeneratorRandom& random, DdId* nextId,
                 Model* model);

}  // namespace kivocli
