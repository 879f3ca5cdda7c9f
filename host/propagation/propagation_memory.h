// What propagations learned of one database and diagram type, kept for the next one there.
// Propagations run every minute or so and little changes in between, while reading all they
// depend on (every line, the tables at their ends, the parents' key columns, the children's
// memos) costs most of a second at capacity. What is kept is dropped where the store's
// change journal (host/store/change_journal.h) names an entity as changed, and read again
// when next needed; the lines are read again where the store's line state changed.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "host/propagation/propagation_reading.h"
#include "host/store/change_journal.h"

namespace kivohost::propagation {

// A parent's columns (records of "table has column") and the names of those that are keys.
struct ParentColumns {
    std::vector<DdId> columns;
    std::vector<std::string> keyNames;  // in the order of the parent's records
};

struct PropagationMemory {
    // Where the journal stood before what is kept was read; none where the store keeps no
    // journal, and then nothing is kept.
    std::optional<store::JournalPosition> position;
    // Where the journal stood after the propagation that kept this had read and written all
    // it did. A journal that does not hold it belongs to an older copy of the database put
    // back, which may lack writes that what is kept reflects and that no entry names.
    store::JournalPosition seenAt;
    // The line state the lines were read at; none when they are to be read again.
    std::optional<std::int64_t> lineState;
    std::vector<std::pair<DdId, DdId>> ends;  // each line's (child, parent), in order
    std::unordered_map<DdId, EntityFacts> tables;  // line ends, without their memos
    std::unordered_map<DdId, ParentColumns> parents;
    // A child's "Foreign Keys" value as it was read; none: it has no such attribute.
    std::unordered_map<DdId, std::optional<std::string>> held;
};

// What changed since a memory was made.
struct MemoryRefresh {
    // The lines were read anew (or nothing was known): every line is to be looked at.
    bool allLines = false;
    // Otherwise the entities whose kept facts, columns or keys held were dropped; a line
    // with one of them at an end is to be looked at again.
    std::unordered_set<DdId> touched;
};

// Brings `memory` up to what the store holds now: drops what the journal names as changed
// (all of it where the journal cannot say), reads the lines again where they changed and the
// facts of every line end that is not kept. False when the store failed.
bool RefreshMemory(store::Database& db, PropagationReading& reading, int diagramType,
                   PropagationMemory* memory, MemoryRefresh* refresh);

// Notes where the journal stands now, after the propagation's reads and writes, as the
// memory's seenAt. False when the store failed.
bool NoteMemorySeen(store::Database& db, PropagationMemory* memory);

// The memory of a database (by path) and diagram type; empty when nothing is kept.
KIVO_HOST_CPP PropagationMemory& PropagationMemoryOf(const std::string& database, int diagramType);
// Forgets what every propagation of this process learned, so that the next reads everything.
KIVO_HOST_CPP void ForgetPropagations();

}  // namespace kivohost::propagation
