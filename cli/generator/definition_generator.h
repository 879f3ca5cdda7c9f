// The definitions of a generated repository: a data store and a domain that thousands of
// definitions reference (the hubs), roles, actors, tables kept in the data store, their
// columns, processes and use cases, each with a memo of attributes and a GUID, its
// reference attributes filled in and the relationships that those references stand for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cli/generator/generator_random.h"
#include "cli/model/model.h"

namespace kivocli {

// The definitions that diagrams show, as positions in Model::entities.
struct SymbolSources {
    std::vector<std::size_t> tables;
    std::vector<std::size_t> processes;
    std::vector<std::size_t> useCases;
};

// Appends `count` definitions with ddIds from *nextId on.
SymbolSources AddDefinitions(std::uint32_t count, GeneratorRandom& random, DdId* nextId,
                             Model* model);

}  // namespace kivocli
