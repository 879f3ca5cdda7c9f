// The store's answers to lookups of the definitions that diagram symbols stand for. A
// definition is shown by several symbols, on several diagrams, and each symbol asks for it:
// a repeated lookup is answered from memory for as long as this process has changed nothing
// in the store since the first one.
#pragma once

#include "frame/host/records.h"

#include <cstdint>
#include <unordered_map>

struct ControlBlock;
struct VerifyPass;

// What a lookup of one entity by its ddId told: the store operation's result, and the
// entity's major type when it was found (0 when not).
struct DefinitionLookup {
    int result;
    int majorType;
};

// The answers of one pass.
struct DefinitionLookups {
    std::uint32_t changeCount = 0;  // the store's change count when they were made
    std::unordered_map<DdId, DefinitionLookup> byDdId;
};

// Looks the entity up by its ddId, as KIVODBIO_OneOfEntityByID does, or answers from an
// earlier lookup. A failure of the store is never kept: the next lookup asks again.
DefinitionLookup LookUpDefinition(VerifyPass& pass, ControlBlock* controlBlock, DdId ddId, int tag);
